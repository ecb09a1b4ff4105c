// Every reader of a file a shared folder or the user supplies, given a named
// pipe or a link to a device in its place: it refuses the file at once with
// an error naming it, instead of waiting in open() for a writer or reading
// without end until the memory is gone.
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/inifile.h"
#include "base/language.h"
#include "base/messagetable.h"
#include "grid/gridmodel.h"
#include "storage/driverdatabase.h"
#include "storage/drivernamelist.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"
#include "storage/valuelist.h"
#include "storage/vehicledatafile.h"
#include "testsupport.h"
#include "vehicle/drivercolumns.h"

namespace {
// The error text a reader gives for `path`: a thrown one, or the one a
// reader that answers false hands back.
using Reader = std::function<QString(const QString &path)>;

QString failureOf(const std::function<bool(QString *)> &read) {
    QString error;
    return read(&error) ? QStringLiteral("<read>") : error;
}
} // namespace

TEST(SpecialFiles, EveryReaderRefusesAPipeOrADeviceNamingTheFile) {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    const std::pair<const char *, Reader> readers[] = {
        {"driver database",
         [](const QString &p) {
             GridModel g(driverColumns());
             return thrown([&] { DriverDatabase::load(g, p); }) +
                    thrown([&] { DriverDatabase::stamp(p); });
         }},
        {"driver names", [](const QString &p) { return thrown([&] { DriverNameList::read(p); }); }},
        {"vehicle data",
         [](const QString &p) { return thrown([&] { VehicleDataFile::read(p); }); }},
        {"value lists",
         [](const QString &p) {
             ValueList list;
             return thrown([&] { list.load(p); });
         }},
        {"module file",
         [](const QString &p) {
             GridModel g(driverColumns());
             return thrown([&] { LoadGridFromTextFile(g, p); });
         }},
        {"whole file", [](const QString &p) { return thrown([&] { readWholeFile(p, 1000); }); }},
        // A settings file reads as empty (the defaults) and refuses writes,
        // as one that cannot be read: a write would replace it.
        {"settings file",
         [](const QString &p) {
             IniFile ini(p);
             EXPECT_EQ(ini.readString("Settings", "Key", "default"), "default");
             return thrown([&] { ini.writeString("Settings", "Key", "v"); });
         }},
        {"message file",
         [](const QString &p) {
             MessageTable table;
             return failureOf([&](QString *e) { return table.load(p, e); });
         }},
        {"language file",
         [](const QString &p) {
             LngFile lng;
             return failureOf([&](QString *e) { return lng.load(p, e); });
         }},
    };
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("pipe")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder.file("zero")));
    for (const auto &[what, read] : readers) {
        for (const auto &[name, kind] :
             {std::pair{"pipe", "(a named pipe)"}, std::pair{"zero", "(a device)"}}) {
            QElapsedTimer clock;
            clock.start();
            const QString error = read(folder.file(name));
            EXPECT_LT(clock.elapsed(), 5000) << what;
            EXPECT_TRUE(error.contains(folder.file(name))) << what << ": " << error;
            EXPECT_TRUE(error.contains(QStringLiteral("no regular file ") + kind))
                << what << ": " << error;
        }
    }
    // Nothing was put in their place.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder.file("pipe")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder.file("zero")).isSymLink());
}
