#include "leakwatch.h"

#include <QDir>

LeakWatch::LeakWatch(std::function<QStringList()> putBack) : putBack_(std::move(putBack)) {}

void LeakWatch::OnTestStart(const ::testing::TestInfo &) {
    workingFolder_ = QDir::currentPath();
}

void LeakWatch::OnTestEnd(const ::testing::TestInfo &) {
    // A working folder that was deleted reads as none at all.
    if (const QString now = QDir::currentPath(); now != workingFolder_) {
        ADD_FAILURE() << "the test left the working folder at \""
                      << (now.isEmpty() ? std::string("(a deleted folder)") : now.toStdString())
                      << "\", not \"" << workingFolder_.toStdString() << '"';
        QDir::setCurrent(workingFolder_);
    }
    if (putBack_)
        for (const QString &left : putBack_())
            ADD_FAILURE() << "the test left " << left.toStdString();
}

void watchForLeaks(std::function<QStringList()> putBack) {
    // Owned by gtest from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeakWatch(std::move(putBack)));
}
