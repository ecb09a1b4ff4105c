#pragma once
// A saved vehicle "Golf" (one refuelling) in the program folder that the next
// start of the window reopens, its lock released.
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "base/inifile.h"
#include "testsupport.h"

inline void saveVehicleToReopen(const TempProgramFolder &folder, ScriptedPrompter &prompts) {
    auto w = std::make_unique<Tmainfrm>();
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
