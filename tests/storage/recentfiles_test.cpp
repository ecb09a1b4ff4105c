/*
 * Tests for RecentFiles. Adding puts a path first, moves an existing one up instead of repeating
 * it, and drops the oldest past the limit. setMaxFiles clamps to 1..8. load reads the "MRU List"
 * section until the first missing number and signals once. save writes all eight keys.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "base/inifile.h"
#include "storage/recentfiles.h"
#include "testsupport.h"

TEST(RecentFiles, AddMovesToTopAndKeepsEight) {
    RecentFiles list;
    for (int i = 1; i <= 8; ++i)
        list.add(QStringLiteral("/v/car%1.fqf").arg(i));
    EXPECT_EQ(list.files().first(), "/v/car8.fqf");
    EXPECT_EQ(list.count(), 8);

    list.add("/v/car3.fqf"); // already there: moves up, no second entry
    EXPECT_EQ(list.count(), 8);
    EXPECT_EQ(list.files().first(), "/v/car3.fqf");
    EXPECT_EQ(list.files().count("/v/car3.fqf"), 1);

    // Before this add the order is car3, car8, car7, car6, car5, car4, car2, car1, so car1 is the
    // one dropped.
    list.add("/v/car9.fqf"); // a ninth drops the oldest
    EXPECT_EQ(list.count(), 8);
    EXPECT_EQ(list.files().first(), "/v/car9.fqf");
    EXPECT_FALSE(list.files().contains("/v/car1.fqf"));

    // Names differing in letter case are different files here.
    list.add("/v/CAR9.fqf");
    EXPECT_EQ(list.files().mid(0, 2), QStringList({"/v/CAR9.fqf", "/v/car9.fqf"}));
}

TEST(RecentFiles, LimitIsClamped) {
    RecentFiles list;
    list.setMaxFiles(0);
    EXPECT_EQ(list.maxFiles(), 1);
    list.setMaxFiles(20);
    EXPECT_EQ(list.maxFiles(), 8);
    list.setMaxFiles(2);
    list.add("/a.fqf");
    list.add("/b.fqf");
    list.add("/c.fqf");
    // With a limit of two, adding "/c.fqf" pushes out "/a.fqf".
    EXPECT_EQ(list.files(), QStringList({"/c.fqf", "/b.fqf"}));
}

TEST(RecentFiles, StoredInMruSection) {
    TempProgramFolder folder;
    folder.write("list.ini", "[MRU List]\r\n1=/v/a.fqf\r\n2=/v/b.fqf\r\n4=/v/d.fqf\r\n");
    IniFile ini(folder.file("list.ini"));
    RecentFiles list;
    QSignalSpy spy(&list, &RecentFiles::listChanged);
    list.load(ini);
    EXPECT_EQ(list.files(), QStringList({"/v/a.fqf", "/v/b.fqf"})); // stops at the gap
    EXPECT_EQ(spy.count(), 1);

    list.save(ini);
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(ini.valueExists("MRU List", QString::number(i))) << i;
    // Key 4 reads back empty, so save overwrites the slot past the gap instead of keeping
    // "/v/d.fqf".
    EXPECT_EQ(ini.readString("MRU List", "4", "x"), "");
    EXPECT_EQ(ini.readString("mru list", "2", {}), "/v/b.fqf");
}

TEST(RecentFiles, CaptionsCarryTheAccelerator) {
    RecentFiles list;
    list.add("/v/a.fqf");
    list.add("/v/b.fqf");
    list.add("/v/c.fqf");
    // The order c, b, a becomes a, c, b, so caption 0 shows a with "&1", and caption(1, false)
    // shows c by file name only.
    list.moveToTop(2);
    EXPECT_EQ(list.caption(0), "&1  /v/a.fqf");
    EXPECT_EQ(list.caption(1, false), "&2  c.fqf");
    list.remove(0);
    EXPECT_EQ(list.files(), QStringList({"/v/c.fqf", "/v/b.fqf"}));
}
