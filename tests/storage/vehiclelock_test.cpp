#include <gtest/gtest.h>

#include <QFile>

#include "base/formatconversion.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/settingsini.h"
#include "base/unrecordedformats.h"
#include "storage/vehiclelock.h"
#include "testsupport.h"
#include "valuerows.h"

namespace {
struct LockFixture : ::testing::Test {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    QString path = folder.file("Golf.ini");
    IniFile ini{path};
    VehicleLock alice{ini, "alice"};
    VehicleLock bob{ini, "bob"};

    QString connect(const char *key) const { return ini.readString("Connect", key, "<none>"); }
    void TearDown() override { VehicleLock::setAfterWriteHookForTest({}); }
};
} // namespace

TEST_F(LockFixture, OpenTakesAFreeLockAndWarnsOtherwise) {
    EXPECT_FALSE(alice.take()); // no file yet: created with the lock taken
    EXPECT_EQ(connect("Locked"), "1");
    EXPECT_EQ(connect("UserName"), "alice");
    EXPECT_NE(connect("Date"), "");
    const QByteArray before = folder.read("Golf.ini");

    const auto holder = bob.take();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->userName, "alice");
    EXPECT_EQ(holder->date, connect("Date"));
    EXPECT_EQ(folder.read("Golf.ini"), before); // nothing written

    // The holder himself is warned too when he opens it again.
    EXPECT_TRUE(alice.take());
    // A lead of its own into the holder's name, not the indicator
    // dialog's refusal.
    EXPECT_EQ(VehicleLock::warningText(*holder),
              "This vehicle is open elsewhere: alice (" + connect("Date") + "). " + mes(71));
    EXPECT_FALSE(VehicleLock::warningText(*holder).startsWith(mes(70)));
    EXPECT_EQ(mes(70), "Missing or incorrect data!");
}

TEST_F(LockFixture, UnreadableDateShowsThePresentMoment) {
    ini.writeString("Connect", "Locked", "1");
    ini.writeString("Connect", "UserName", "carol");
    ini.writeString("Connect", "Date", "yesterday-ish");
    const auto holder = bob.take();
    ASSERT_TRUE(holder);
    EXPECT_NE(holder->date, "yesterday-ish");
    EXPECT_FALSE(holder->date.isEmpty());
}

TEST_F(LockFixture, SaveCheckStateTable) {
    // free -> held by the saver, no question
    EXPECT_TRUE(alice.saveCheck());
    EXPECT_EQ(connect("UserName"), "alice");
    // held by the saver under another letter case: no question, nothing written
    ini.writeString("Connect", "UserName", "ALICE");
    const QByteArray before = folder.read("Golf.ini");
    EXPECT_TRUE(alice.saveCheck());
    EXPECT_EQ(folder.read("Golf.ini"), before);
    // another user answering No: the stop notice, nothing written
    prompts.answer(Prompter::No);
    EXPECT_FALSE(bob.saveCheck());
    EXPECT_EQ(folder.read("Golf.ini"), before);
    ASSERT_EQ(prompts.shown().size(), 2u);
    // another user answering Yes takes it over
    prompts.answer(Prompter::Yes);
    EXPECT_TRUE(bob.saveCheck());
    EXPECT_EQ(connect("Locked"), "1");
    EXPECT_EQ(connect("UserName"), "bob");
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(LockFixture, ReleaseOnlyFreesOurOwnLock) {
    ASSERT_FALSE(alice.take());
    const QByteArray held = folder.read("Golf.ini");
    EXPECT_FALSE(bob.release()); // bob only got the warning: alice keeps her lock
    EXPECT_EQ(folder.read("Golf.ini"), held);

    EXPECT_TRUE(alice.release());
    EXPECT_EQ(connect("Locked"), "0");
    EXPECT_EQ(connect("UserName"), "");
    EXPECT_EQ(connect("Date"), "");
    EXPECT_EQ(ini.readString("Disconnect", "UserName", {}), "alice");
    EXPECT_NE(ini.readString("Disconnect", "Date", {}), "");
    EXPECT_FALSE(alice.heldByMe());
}

TEST_F(LockFixture, TheUserWhoseWriteWasLostIsWarned) {
    // Bob, on another machine, writes the lock right after alice did, before
    // she reads it back.
    VehicleLock::setAfterWriteHookForTest([&] {
        VehicleLock::setAfterWriteHookForTest({});
        IniFile(path).writeString("Connect", "UserName", "bob");
    });
    const auto holder = alice.take();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->userName, "bob");

    // On a save the lost race turns into the take-over question.
    ini.writeBool("Connect", "Locked", false);
    VehicleLock::setAfterWriteHookForTest([&] {
        VehicleLock::setAfterWriteHookForTest({});
        IniFile(path).writeString("Connect", "UserName", "bob");
    });
    prompts.answer(Prompter::No);
    EXPECT_FALSE(alice.saveCheck());
    EXPECT_EQ(connect("UserName"), "bob");
}

// The time of a lock reads in the formats it was written in, shown in those
// in force: by the lock's own record, else (written before locks kept one)
// by the record of the vehicle's files, else as files without a record read.
TEST_F(LockFixture, TheLockTimeReadsInTheFormatsItWasWrittenIn) {
    const FormatSettings before = formatSettings();
    const FormatSettings dotted = dottedFormats();
    const FormatSettings slashed = slashedFormats();
    for (const char *recordIn : {"LockFormats", "Formats", "fendelquist.ini"}) {
        SCOPED_TRACE(recordIn);
        QFile::remove(path);
        QFile::remove(settingsIni().fileName());
        IniFile::Batch b(ini);
        b.writeString("Connect", "Locked", "1");
        b.writeString("Connect", "UserName", "carol");
        b.writeString("Connect", "Date", "05.01.2025 10:20:30");
        if (QLatin1String(recordIn) != QLatin1String("fendelquist.ini"))
            FormatRecord::write(b, dotted, QLatin1String(recordIn));
        else
            UnrecordedFormats::recordOnce(settingsIni(), dotted);
        b.commit();
        formatSettings() = slashed;
        const auto holder = bob.take();
        formatSettings() = before;
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->date, "01/05/2025 10:20:30");
    }
    // A lock written now records the formats in force beside its time.
    QFile::remove(path);
    formatSettings() = dotted;
    alice.take();
    formatSettings() = before;
    const auto r = FormatRecord::read(ini, dotted, "LockFormats");
    EXPECT_TRUE(r.formats && sameValueFormats(*r.formats, dotted));
}
