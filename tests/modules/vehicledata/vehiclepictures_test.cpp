/*
 * Tests the VehiclePictures helpers. relativePathUnder turns a chosen picture into a path relative
 * to the vehicles folder, or refuses it. storeAdded writes that path to the vehicle's ini file
 * under a slot key and as the last picture. storeShown moves only the last-picture key, and
 * storedFile joins a stored path back onto the folder. A name that would break an ini key line
 * makes both store calls throw before any file exists.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "base/fqexception.h"
#include "base/inifile.h"
#include "modules/vehicledata/vehiclepictures.h"
#include "storage/vehiclefileset.h"
#include "testsupport.h"

using namespace VehiclePictures;

TEST(VehiclePicturesTest, AddedPictureIsStoredRelativeUnderItsSlotAndAsTheLast) {
    TempProgramFolder folder;
    const QString cars = folder.file("cars/");
    QDir().mkpath(cars + "pics");
    QFile(cars + "pics/front.jpg").open(QIODevice::WriteOnly);
    const QString ini = folder.file("cars/Golf.ini");

    // The folder ends in a slash and the file lies inside its pics folder, so the relative path
    // keeps the pics/ prefix.
    const auto rel = relativePathUnder(cars, cars + "pics/front.jpg");
    ASSERT_TRUE(rel);
    EXPECT_EQ(*rel, "pics/front.jpg");
    storeAdded(ini, "Golf", slotKey("Golf", 2), *rel);
    EXPECT_EQ(IniFile(ini).readString("Pictures", "Golf_2", {}), "pics/front.jpg");
    EXPECT_EQ(IniFile(ini).readString("Pictures", "Golf_last", {}), "pics/front.jpg");
    EXPECT_EQ(storedFile(cars, ini, "Golf_2"), cars + "pics/front.jpg");
    EXPECT_EQ(storedFile(cars, ini, "Golf"), std::nullopt); // slot 1 never set
    // Slot 1 uses the bare vehicle name as its key, while slots 2 and 6 add an underscore and
    // their number.
    EXPECT_EQ(slotKey("Golf", 1), "Golf");
    EXPECT_EQ(slotKey("Golf", 6), "Golf_6");

    // Only the _last key changes here; the slot written by storeAdded keeps its own picture.
    storeShown(ini, "Golf", "pics/back.jpg");
    EXPECT_EQ(stored(ini, "Golf_last"), "pics/back.jpg");
    EXPECT_EQ(stored(ini, "Golf_2"), "pics/front.jpg");
}

TEST(VehiclePicturesTest, PathsOutsideTheFolderAreRefused) {
    TempProgramFolder folder;
    const QString cars = folder.file("cars/");
    QDir().mkpath(cars + "pics");
    QDir().mkpath(folder.file("other"));
    QFile(folder.file("other/x.jpg")).open(QIODevice::WriteOnly);
    QFile::link(folder.file("other/x.jpg"), cars + "pics/link.jpg");
    QFile::link(folder.file("other"), cars + "outside");

    // Five paths are refused: one differing from the folder only in letter case, a climb out
    // through .., a sibling folder whose name begins the same, a link inside the folder that
    // points out, and a file reached through a linked folder.
    const QString upper = folder.file("CARS/pics/front.jpg");
    for (const QString &chosen : {upper, cars + "../other/x.jpg", folder.file("cars2/x.jpg"),
                                  cars + "pics/link.jpg", cars + "outside/x.jpg"})
        EXPECT_EQ(relativePathUnder(cars, chosen), std::nullopt) << chosen;
    // Doubled slashes and . segments are folded away in the returned path.
    EXPECT_EQ(relativePathUnder(cars, cars + "pics//./a.png"), "pics/a.png");
}

TEST(VehiclePicturesTest, VehicleNamesThatCannotBeKeysAreRefused) {
    TempProgramFolder folder;
    const QString ini = folder.file("v.ini");
    // Each name contains =, or begins with [, ; or a space.
    for (const char *name : {"a=b", "[Golf", ";Golf", " Golf"}) {
        EXPECT_THROW(storeAdded(ini, name, slotKey(name, 2), "x.jpg"), EIniFileException) << name;
        EXPECT_THROW(storeShown(ini, name, "x.jpg"), EIniFileException) << name;
    }
    // The refusal comes before any write, so the ini file is never created.
    EXPECT_FALSE(QFile::exists(ini));
    // Brackets and a semicolon after the first character are accepted, and the derived _last key
    // is written too.
    EXPECT_NO_THROW(storeAdded(ini, "Golf [2]; x", "Golf [2]; x_2", "x.jpg"));
    EXPECT_EQ(stored(ini, "Golf [2]; x_last"), "x.jpg");
}
