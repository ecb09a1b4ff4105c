#pragma once
// Every test starts as the one before it did: a test that leaves the process
// otherwise than it found it fails, and what it left is put back, so no test
// passes or fails for what another ran before it (a whole test binary runs
// its tests in one process; each alone would never show it).
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "base/formatsettings.h"

class Prompter;

class LeakWatch : public ::testing::EmptyTestEventListener {
public:
    // `putBack` names and undoes whatever else a test left (the widget tests'
    // windows left open); empty when nothing was left.
    explicit LeakWatch(std::function<QStringList()> putBack = {});

    void OnTestStart(const ::testing::TestInfo &) override;
    void OnTestEnd(const ::testing::TestInfo &) override;

private:
    std::function<QStringList()> putBack_;
    QString workingFolder_;
    QString programFolder_;
    Prompter *prompter_ = nullptr;
    FormatSettings formats_;
    std::string numericLocale_; // the C library's LC_NUMERIC
};

// Adds a LeakWatch to the listeners of the tests about to run.
void watchForLeaks(std::function<QStringList()> putBack = {});
