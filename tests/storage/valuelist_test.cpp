#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "base/fqexception.h"
#include "storage/gridtextfile.h"
#include "storage/valuelist.h"
#include "testsupport.h"

namespace {

using G = ValueListGroup::Index;

struct ValueListTest : ::testing::Test {
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    ValueList list;

    void SetUp() override {
        list.append(G::FuelType, {}, "Diesel", {});
        list.append(G::FuelType, {}, "Petrol", "Benzin");
        list.append(G::FuelStation, {}, "Shell", {});
        list.append(G::MaintenanceTaskType, {}, "Engine", {});
        list.append(G::MaintenanceTaskType, {}, "Brakes", "Bremsen");
        list.append(G::MaintenanceTaskName, "Engine", "Oil change", {});
        list.append(G::MaintenanceTaskName, "Bremsen", "Pads", {});
        // Rows a hand-edited file may hold: kept, never offered.
        const int odd = list.grid().addRow();
        list.grid().setCell(odd, ValueListCol::ID, "x");
        list.grid().setCell(odd, ValueListCol::Text_En, "Weird");
        const int far = list.grid().addRow();
        list.grid().setCell(far, ValueListCol::ID, "19");
        list.grid().setCell(far, ValueListCol::Text_En, "Far");
    }

    QStringList visibleTexts() const {
        QStringList out;
        for (int r = 0; r < list.grid().rows(); ++r)
            if (list.grid().rowVisible(r))
                out << list.grid().cell(r, ValueListCol::Text_En);
        return out;
    }
};

TEST_F(ValueListTest, ConsumersSeeShownTextsByGroupAndParent) {
    EXPECT_EQ(ValueList::groupNames().size(), 19);
    EXPECT_EQ(ValueList::groupNames().at(G::TireModel), "Tire Model");
    EXPECT_EQ(list.items(G::FuelType), QStringList({"Diesel", "Benzin"}));
    EXPECT_EQ(list.items(G::MaintenanceTaskType), QStringList({"Engine", "Bremsen"}));
    EXPECT_EQ(list.items(G::TripType), QStringList());
    // Children hang under the parent's shown text at the time they were saved.
    EXPECT_EQ(list.children(G::MaintenanceTaskName, "Engine"), QStringList({"Oil change"}));
    EXPECT_EQ(list.children(G::MaintenanceTaskName, "Bremsen"), QStringList({"Pads"}));
    EXPECT_EQ(list.children(G::MaintenanceTaskName, "Brakes"), QStringList());
    // The dialogs' child boxes look at the parent text only: an entry of any
    // group hung under "Engine" is offered, one under "engine" is not.
    list.append(G::TireModel, "Engine", "Belt", {});
    list.append(G::TireModel, "engine", "Chain", {});
    EXPECT_EQ(list.childrenByParent("Engine"), QStringList({"Oil change", "Belt"}));
    EXPECT_EQ(list.childrenByParent("Brakes"), QStringList());
    EXPECT_EQ(list.grid().cell(0, ValueListCol::GroupName), "Fuel Type");
    EXPECT_EQ(ValueList::parentGroup(G::PaymentItemName), int(G::PaymentGroup));
    EXPECT_EQ(ValueList::parentGroup(G::PaymentGroup), -1);
}

TEST_F(ValueListTest, AddEntryRules) {
    struct Case {
        int group;
        const char *parent;
        const char *en, *local;
        bool accepted;
    };
    const Case cases[] = {
        {G::FuelType, "", "diesel", "", false},    // differs only in case
        {G::FuelStation, "", "Diesel", "", true},  // the same text in another group
        {G::FuelType, "", "Diese", "", true},      // only whole texts match
        {G::FuelType, "", "Petrol", "", true},     // English text of a localised entry
        {G::FuelType, "", "LPG", "BENZIN", false}, // its shown text
        {G::MaintenanceTaskName, "Engine", "OIL CHANGE", "", false},
        {G::MaintenanceTaskName, "Bremsen", "Oil change", "", true}, // another parent
        {G::FuelType, "", "", "Gas", false},             // the English text is mandatory
        {-1, "", "Gas", "", false},                      // so is the group
        {G::MaintenanceTaskName, "", "Belt", "", false}, // and a child's parent
    };
    for (const Case &c : cases) {
        const bool child = ValueList::isChildGroup(c.group);
        const QStringList content = list.content(c.group, c.parent);
        EXPECT_EQ(ValueList::accepts(c.group, c.parent, child, c.en, c.local, content), c.accepted)
            << c.group << " " << c.parent << " " << c.en << "/" << c.local;
    }
    // An empty local text matches only an empty item.
    EXPECT_TRUE(ValueList::accepts(G::FuelType, {}, false, "LPG", {}, {"Diesel"}));
    EXPECT_FALSE(ValueList::accepts(G::FuelType, {}, false, "LPG", {}, {"Diesel", ""}));
}

TEST_F(ValueListTest, FilterShowsOneGroupAndNeverStopsAtABadID) {
    const struct {
        int index;
        QStringList shown;
    } cases[] = {
        {G::FuelType + 1, {"Diesel", "Petrol"}},
        {G::MaintenanceTaskName + 1, {"Oil change", "Pads"}},
        {G::DrivingStyle + 1, {}},
        {0,
         {"Diesel", "Petrol", "Shell", "Engine", "Brakes", "Oil change", "Pads", "Weird", "Far"}},
    };
    for (const auto &c : cases) {
        list.applyFilter(c.index);
        EXPECT_EQ(visibleTexts(), c.shown) << c.index;
    }
}

TEST_F(ValueListTest, SaveAndLoadRoundTripAwkwardTexts) {
    list.append(G::PartVendor, {}, "A;B \"quoted\"", "line one\r\nline two");
    list.grid().setRowVisible(0, false); // hidden rows are saved too
    const ValueList::Snapshot before = list.snapshot();
    ASSERT_TRUE(list.save(ValueList::filePath()));
    ValueList again;
    EXPECT_TRUE(again.load(ValueList::filePath()));
    EXPECT_EQ(again.snapshot(), before);
    EXPECT_EQ(again.grid().visibleRowCount(), again.grid().rows());
    // A missing file leaves the table alone.
    EXPECT_FALSE(again.load(folder.file("none.dat")));
    EXPECT_EQ(again.snapshot(), before);
}

// The lists are written only as the loader takes them back: a table larger
// than a list file may be, or a text with a control character, is refused
// before the file is touched.
TEST_F(ValueListTest, WhatCannotBeLoadedAgainIsNotSaved) {
    ASSERT_TRUE(list.save(ValueList::filePath()));
    const QByteArray kept = folder.read("listdata.dat");
    const ValueList::Snapshot before = list.snapshot();
    const std::pair<std::function<void()>, const char *> cases[] = {
        {[&] { list.append(G::PartVendor, {}, u"Tab\tand\u0001"_qs, {}); },
         "line 10 holds a character a list file cannot keep"},
        {[&] {
             const QString entry(1024 * 1024, u'x'); // 2 MB in the file
             for (int i = 0; i < 16; ++i)
                 list.append(G::PartVendor, {}, entry + QString::number(i), {});
         },
         "bytes, more than the 33554432 a list file may hold"},
    };
    for (const auto &[grow, says] : cases) {
        grow();
        const QString error = thrown([&] { list.save(ValueList::filePath()); });
        EXPECT_TRUE(error.contains(QLatin1String(says))) << error;
        EXPECT_EQ(folder.read("listdata.dat"), kept);
        list.restore(before);
    }
    // Just below the cap the lists round-trip.
    list.append(G::PartVendor, {}, QString(16 * 1024 * 1024 - 1024, u'x'), {});
    ASSERT_TRUE(list.save(ValueList::filePath()));
    ValueList again;
    ASSERT_TRUE(again.load(ValueList::filePath()));
    EXPECT_EQ(again.snapshot(), list.snapshot());
}

// A file that cannot be read whole changes nothing in memory, and is not
// overwritten by the next save unless the user agrees.
TEST_F(ValueListTest, UnreadableFilesAreReportedAndKept) {
    QByteArray tooManyFields = "\xFF\xFE";
    for (char ch : QByteArray("0;;Fuel Type;Diesel;\r\n1;;a;b;c;d;e\r\n"))
        tooManyFields.append(ch).append('\0');
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919) % 256);
    const struct {
        const char *what;
        QByteArray bytes;
        qint64 size;      // 0: the bytes as they are
        const char *says; // a part of the message
    } cases[] = {
        {"too many fields", tooManyFields, 0, "listdata.dat, line 2: Cell out of bounds"},
        {"binary", binary, 0, "listdata.dat"},
        {"100 MB", "0;;x;y;z\r\n", 100 * 1024 * 1024, "too large"},
    };
    const ValueList::Snapshot before = list.snapshot();
    // The file's size and head, without reading 100 MB.
    auto onDisk = [&] {
        QFile f(folder.file("listdata.dat"));
        f.open(QIODevice::ReadOnly);
        return QByteArray::number(f.size()) + f.read(64 * 1024);
    };
    for (const auto &c : cases) {
        folder.write("listdata.dat", c.bytes);
        if (c.size)
            QFile(folder.file("listdata.dat")).resize(c.size);
        try {
            list.load(ValueList::filePath());
            ADD_FAILURE() << c.what << " loaded";
        } catch (const FqException &e) {
            EXPECT_TRUE(e.message().contains(c.says))
                << c.what << ": " << e.message().toStdString();
        }
        EXPECT_EQ(list.snapshot(), before) << c.what;
        EXPECT_TRUE(list.loadFailed());

        const QByteArray kept = onDisk();
        prompts.answer(Prompter::No);
        EXPECT_FALSE(list.save(ValueList::filePath()));
        EXPECT_EQ(onDisk(), kept) << c.what;
    }
    prompts.answer(Prompter::Yes);
    EXPECT_TRUE(list.save(ValueList::filePath()));
    EXPECT_FALSE(list.loadFailed());
    // Once written, saving asks no more.
    EXPECT_TRUE(list.save(ValueList::filePath()));
    EXPECT_TRUE(prompts.scriptDone());
}

} // namespace
