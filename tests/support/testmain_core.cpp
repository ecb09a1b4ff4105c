// Test entry for headless tests: a QCoreApplication, no widgets. A test
// that leaves the process otherwise than it found it fails.
#include <QCoreApplication>
#include <clocale>
#include <gtest/gtest.h>

#include "leakwatch.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // as the program does at its start
    ::testing::InitGoogleTest(&argc, argv);
    watchForLeaks();
    return RUN_ALL_TESTS();
}
