#include <QFile>
#include <gtest/gtest.h>

#include "storage/vehiclefileset.h"
#include "testsupport.h"

TEST(VehicleFileSet, AnyFourCharacterExtensionIsCut) {
    const auto set = VehicleFileSet::fromFuelFile("/data/cars/Golf.xyz");
    EXPECT_EQ(set.fuelFile, "/data/cars/Golf.xyz");
    EXPECT_EQ(set.basePath, "/data/cars/Golf");
    EXPECT_EQ(set.vehicleName(), "Golf");
    EXPECT_EQ(set.folder(), "/data/cars/");
    EXPECT_EQ(set.moduleFile(Module::Fuel), "/data/cars/Golf.xyz");
    EXPECT_EQ(set.moduleFile(Module::Tyres), "/data/cars/Golf.fqr");
    EXPECT_EQ(set.moduleFile(Module::Payments), "/data/cars/Golf.fqa");
    EXPECT_TRUE(set.moduleFile(Module::Drivers).isEmpty());
    EXPECT_EQ(set.iniFile(), "/data/cars/Golf.ini");
    EXPECT_EQ(set.logbookFile(), "/data/cars/Golf_log.dat");

    // Without an extension nothing is cut: the files stay in the vehicle's folder.
    for (const char *name : {"/data/cars/abc", "/data/cars/Golf_fqf"}) {
        const auto bare = VehicleFileSet::fromFuelFile(name);
        EXPECT_EQ(bare.basePath, name);
        EXPECT_EQ(bare.iniFile(), QString(name) + ".ini");
    }
}

TEST(VehicleFileSet, SaveDialogNaming) {
    const struct {
        const char *chosen, *fuel, *base, *name;
    } cases[] = {
        {"/v/Golf", "/v/Golf.fqf", "/v/Golf", "Golf"},
        {"/v/Golf.fqf", "/v/Golf.fqf", "/v/Golf", "Golf"},
        // The extension in capitals is no fuel extension here: it stays in the name.
        {"/v/GOLF.FQF", "/v/GOLF.FQF.fqf", "/v/GOLF.FQF", "GOLF.FQF"},
        // Letters "fqf" without the point are part of the name.
        {"/v/carfqf", "/v/carfqf.fqf", "/v/carfqf", "carfqf"},
        {"/v/my.car", "/v/my.car.fqf", "/v/my.car", "my.car"},
        // A bare ".fqf" would leave no vehicle name.
        {"/v/.fqf", "/v/.fqf.fqf", "/v/.fqf", ".fqf"},
    };
    for (const auto &c : cases) {
        const auto set = VehicleFileSet::fromSaveName(c.chosen);
        EXPECT_EQ(set.fuelFile, c.fuel) << c.chosen;
        EXPECT_EQ(set.basePath, c.base) << c.chosen;
        EXPECT_EQ(set.vehicleName(), c.name) << c.chosen;
    }
}

TEST(VehicleFileSet, PathIsUnderFolder) {
    const struct {
        const char *path, *folder;
        bool under;
    } cases[] = {
        {"/net/cars/a.fqf", "/net/cars/", true},
        {"/net/cars/sub/a.fqf", "/net/cars/", true},
        {"/net/cars/a.fqf", "/net/cars", true},
        {"/net/Cars/a.fqf", "/net/cars/", false}, // other letter case is another folder
        {"/net/cars2/a.fqf", "/net/cars", false}, // a sibling sharing the prefix
        {"/net/cars/../x/a.fqf", "/net/cars/", false},
        {"/net/cars//a.fqf", "/net/cars/", true},
        {"/elsewhere/a.fqf", "/net/cars/", false},
        {"/net/cars/a.fqf", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pathIsUnder(c.path, c.folder), c.under) << c.path << " in " << c.folder;
}

TEST(VehicleFileSet, StoredPathsStayInsideTheFolder) {
    EXPECT_EQ(resolveUnderFolder("/net/cars/", "pics/golf.jpg"), "/net/cars/pics/golf.jpg");
    EXPECT_EQ(resolveUnderFolder("/net/cars/", "pics\\golf.jpg"), "/net/cars/pics/golf.jpg");
    EXPECT_EQ(resolveUnderFolder("/net/cars", "a/../b.jpg"), "/net/cars/b.jpg");
    EXPECT_FALSE(resolveUnderFolder("/net/cars/", "../secret.jpg"));
    EXPECT_FALSE(resolveUnderFolder("/net/cars/", "pics/../../secret.jpg"));
    EXPECT_FALSE(resolveUnderFolder("/net/cars/", "..\\secret.jpg"));
    // A leading separator stays under the folder: such entries were written
    // while the setting had no trailing separator.
    EXPECT_EQ(resolveUnderFolder("/net/cars/", "/pics/golf.jpg"), "/net/cars/pics/golf.jpg");
    EXPECT_EQ(resolveUnderFolder("/net/cars/", "\\pics\\golf.jpg"), "/net/cars/pics/golf.jpg");
    EXPECT_EQ(resolveUnderFolder("/net/cars/", "/etc/passwd"), "/net/cars/etc/passwd");
    EXPECT_FALSE(resolveUnderFolder("/net/cars/", "/../secret.jpg"));
    EXPECT_FALSE(resolveUnderFolder("/net/cars/", ""));
}

// A stored path is read back through the links it meets, as the pickers
// check a chosen file: one leading out of the folder is refused, one within
// it, or a folder reached through a link itself, is not.
TEST(VehicleFileSet, StoredPathsThroughLinksStayInsideTheFolder) {
    TempProgramFolder root;
    const QString cars = root.file("cars/");
    root.write("cars/pics/in.png", "png");
    root.write("outside/away.png", "png");
    ASSERT_TRUE(QFile::link(root.file("outside/away.png"), cars + "docs-away.png"));
    ASSERT_TRUE(QFile::link(root.file("outside"), cars + "docs"));
    ASSERT_TRUE(QFile::link(cars + "pics/in.png", cars + "in-link.png"));
    ASSERT_TRUE(QFile::link(cars, root.file("cars-link")));
    const struct {
        QString folder;
        const char *stored;
        bool accepted;
    } cases[] = {
        {cars, "docs-away.png", false},
        {cars, "docs/away.png", false},
        {cars, "docs/not-there-yet.png", false},
        {cars, "in-link.png", true},
        {cars, "pics/in.png", true},
        {cars, "pics/not-there-yet.png", true},
        {root.file("cars-link/"), "pics/in.png", true},
        {root.file("cars-link/"), "docs/away.png", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(resolveUnderFolder(c.folder, c.stored).has_value(), c.accepted)
            << c.folder << c.stored;
        EXPECT_EQ(relativePathUnder(c.folder, c.folder + c.stored).has_value(), c.accepted)
            << c.folder << c.stored;
    }
}
