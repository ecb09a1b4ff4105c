#pragma once
// A saved vehicle "Golf" (one refuelling) in the program folder that the next
// start of the window reopens, its lock released. `fill` types more into the
// window's grids before the save (drivers, say); `start` makes the window (in
// a locale of the test's).
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "base/inifile.h"
#include "testsupport.h"

inline void saveVehicleToReopen(
    const TempProgramFolder &folder, ScriptedPrompter &prompts,
    const std::function<void(Workspace &)> &fill = {},
    const std::function<std::unique_ptr<Tmainfrm>()> &start = {}) {
    auto w = start ? start() : std::make_unique<Tmainfrm>();
    if (fill)
        fill(w->workspace());
    GridModel &fuel = w->workspace().grid(Module::Fuel);
    fuel.setCell(fuel.addRow(), 1, QStringLiteral("1000"));
    prompts.answerFile(folder.file("Golf"));
    ASSERT_TRUE(w->savebtnClick());
    w->exitbtnClick();
    w.reset();
    IniFile settings(folder.file("fendelquist.ini"));
    settings.writeString("Settings", "OpenLastUsedFile", "1");
    ASSERT_EQ(settings.readString("Settings", "OpenLastUsedFileName", {}), folder.file("Golf.fqf"));
    ASSERT_EQ(IniFile(folder.file("Golf.ini")).readString("Connect", "Locked", {}), "0");
}
