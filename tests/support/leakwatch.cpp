/*
 * Each test start snapshots process-wide state: the working folder, the program folder, the
 * prompter in force, the date and number formats and the C library's LC_NUMERIC locale. Each test
 * end compares against that snapshot, reports every difference as a failure of the test ending,
 * then reverts it, so the next test starts from the same state. The writers' test hooks are
 * cleared at every end whether or not a test set them, and the optional putBack callback reports
 * and undoes anything else.
 */
#include "leakwatch.h"

#include <QDir>
#include <clocale>

#include "base/prompter.h"
#include "platform/platform.h"
#include "platform/privatewrite.h"
#include "storage/filesetwriter.h"
#include "storage/vehiclelock.h"

namespace {
// The date, time and number formats, as the texts they read and write.
QStringList formatTexts(const FormatSettings &f) {
    // Formats count as changed only when one of these nine texts differs; a difference in nothing
    // else is not reported.
    return {f.decimalSeparator(), f.dateSeparator(),  f.timeSeparator(),
            f.shortDateFormat(),  f.longDateFormat(), f.shortTimeFormat(),
            f.longTimeFormat(),   f.timeAMString(),   f.timePMString()};
}
} // namespace

LeakWatch::LeakWatch(std::function<QStringList()> putBack) : putBack_(std::move(putBack)) {}

void LeakWatch::OnTestStart(const ::testing::TestInfo &) {
    workingFolder_ = QDir::currentPath();
    programFolder_ = platform::programFolder();
    prompter_ = &prompter();
    formats_ = formatSettings();
    // A null locale argument only queries, and the returned C string is copied because a later
    // setlocale call may overwrite it.
    numericLocale_ = std::setlocale(LC_NUMERIC, nullptr);
}

void LeakWatch::OnTestEnd(const ::testing::TestInfo &) {
    // A hook left set would steer the writes of the tests after.
    FileSetWriter::resetHooksForTest();
    platform::setPrivateWriteHookForTest({});
    VehicleLock::setAfterWriteHookForTest({});
    // A working folder that was deleted reads as none at all.
    if (const QString now = QDir::currentPath(); now != workingFolder_) {
        ADD_FAILURE() << "the test left the working folder at \""
                      << (now.isEmpty() ? std::string("(a deleted folder)") : now.toStdString())
                      << "\", not \"" << workingFolder_.toStdString() << '"';
        // Reverting after the report makes the leaking test the only one to fail, not every test
        // after it.
        QDir::setCurrent(workingFolder_);
    }
    if (const QString now = platform::programFolder(); now != programFolder_) {
        ADD_FAILURE() << "the test left the program folder at \"" << now.toStdString() << '"';
        platform::setProgramFolder(programFolder_);
    }
    // Only the pointer is compared, so the prompter is never dereferenced here.
    if (&prompter() != prompter_) {
        // Perhaps one the test has destroyed.
        ADD_FAILURE() << "the test left a prompter of its own in force";
        setPrompter(prompter_);
    }
    if (const QStringList now = formatTexts(formatSettings()); now != formatTexts(formats_)) {
        ADD_FAILURE() << "the test left other date and number formats in force: "
                      << now.join(u' ').toStdString();
        // The whole snapshot goes back, not just the texts compared.
        formatSettings() = formats_;
    }
    if (const std::string now = std::setlocale(LC_NUMERIC, nullptr); now != numericLocale_) {
        ADD_FAILURE() << "the test left the C library's numbers in the locale \"" << now << '"';
        std::setlocale(LC_NUMERIC, numericLocale_.c_str());
    }
    // putBack_ runs only at test end; each string it returns becomes a failure of its own.
    if (putBack_)
        for (const QString &left : putBack_())
            ADD_FAILURE() << "the test left " << left.toStdString();
}

void watchForLeaks(std::function<QStringList()> putBack) {
    // Owned by gtest from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeakWatch(std::move(putBack)));
}
