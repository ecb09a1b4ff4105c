// A start that reopens a vehicle whose folder holds a named pipe or a link to
// a device in place of one of the files it reads: the window comes up, one
// error names the file, and nothing waits on the pipe.
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include "app/ui/mainfrm.h"
#include "base/inifile.h"
#include "storage/valuelist.h"
#include "testsupport.h"
#include "vehicletoreopen.h"

namespace {
class SpecialFilesAtStart : public ::testing::Test {
protected:
    TempProgramFolder folder;
    ScriptedPrompter prompts;

    void SetUp() override {
        saveVehicleToReopen(folder, prompts);
        IniFile(folder.file("Golf.ini")).writeString("Pictures", "Golf_last", "Golf.png");
        for (const char *name : {"Golf.vdt", "Golf.png"})
            folder.write(name, "");
        folder.write(ValueList::fileName(), "");
    }
};
} // namespace

TEST_F(SpecialFilesAtStart, TheWindowComesUpAndOneErrorNamesTheFile) {
    const struct {
        QString file;
        bool reported; // a picture that cannot be shown is left out as a damaged one is
        bool vehicles; // a file of the vehicle's own, which as a link refuses the open
    } cases[] = {
        {"Golf.vdt", true, true},
        {"Golf.ini", true, true},
        {"Golf.fqm", true, true},
        {"driver.fqd", true, false},
        {ValueList::fileName(), true, false},
        {"Golf.png", false, false},
    };
    for (const auto &c : cases) {
        const QString path = folder.file(c.file);
        const QByteArray kept = folder.read(c.file);
        for (const char *planted : {"pipe", "device"}) {
            QFile::remove(path);
            if (QByteArray(planted) == "pipe")
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
            else
                ASSERT_TRUE(QFile::link("/dev/zero", path));
            const auto before = prompts.texts().size();
            QElapsedTimer clock;
            clock.start();
            auto w = std::make_unique<Tmainfrm>();
            w->show();
            EXPECT_LT(clock.elapsed(), 10000) << c.file;
            EXPECT_FALSE(w->terminated());
            const QStringList shown = prompts.texts().mid(before);
            if (c.reported) {
                ASSERT_EQ(shown.size(), 1) << c.file << " " << planted << ": " << shown.join('\n');
                EXPECT_TRUE(shown[0].contains(path)) << shown[0];
                const bool link = QByteArray(planted) == "device";
                EXPECT_TRUE(shown[0].contains(link && c.vehicles ? "are links" : "no regular file"))
                    << shown[0];
            } else {
                EXPECT_TRUE(shown.isEmpty()) << shown.join('\n');
                EXPECT_TRUE(w->workspace().isOpen());
            }
            w->exitbtnClick();
            w.reset();
        }
        QFile::remove(path);
        folder.write(c.file, kept);
    }
}
