#pragma once
// The main of a benchmark program that needs widgets: offscreen unless a
// platform was chosen, and `release` run while the application still exists,
// so that no window a benchmark kept outlives it. A benchmark that does not
// choose a program folder works in a temporary one, never the user's.
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "benchsmoke.h"
#include "platform/platform.h"

inline int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &release = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    runBenchmarks(argc, argv);
    if (release)
        release();
    return 0;
}

// A question shown to the user means the run did not go as measured: the
// process stops with the question's text after `who` instead of waiting.
inline void stopOnQuestions(QTimer &watch, const char *who) {
    QObject::connect(&watch, &QTimer::timeout, [who] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            const auto *box = qobject_cast<QMessageBox *>(w);
            std::fprintf(stderr, "%s asked: %s\n", who,
                         qPrintable(box ? box->text() : w->windowTitle()));
            std::_Exit(1);
        }
    });
    watch.start(100);
}
