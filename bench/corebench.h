#pragma once
// The main of a benchmark program of the core: the application object, and a
// temporary program folder, so that no setting of the user's is read or
// written and every run starts from the same defaults.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "benchsmoke.h"
#include "platform/platform.h"

inline int runCoreBenchmarks(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    runBenchmarks(argc, argv);
    return 0;
}
