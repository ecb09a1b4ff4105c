// Files that carry no record of their formats, and copies of files that do,
// read across switches of the formats in the settings dialog as they were
// written; what the window shows of the open vehicle follows a switch at once.
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/mainfrm.h"
#include "base/inifile.h"
#include "formatswitch.h"
#include "storage/driverdatabase.h"
#include "testsupport.h"
#include "valuerows.h"
#include "vehicle/drivercolumns.h"
#include "vehicle/fuelcolumns.h"
#include "zipreadback.h"

namespace {

class FormatCopies : public ::testing::Test {
protected:
    TempProgramFolder folder;
    ScriptedPrompter prompts;
    FormatSettings formatsBefore = formatSettings();
    std::unique_ptr<Tmainfrm> w;

    // The window starts under `atStart`: files without a record read in them.
    void start(const FormatSettings &atStart) {
        formatSettings() = atStart;
        w = std::make_unique<Tmainfrm>();
    }
    void TearDown() override {
        w.reset();
        formatSettings() = formatsBefore;
    }
    Workspace &ws() { return w->workspace(); }

    void toSlashed() { switchFormatsInTheDialog(*w, ".", "/", "mm/dd/yyyy"); }
    void toDotted() { switchFormatsInTheDialog(*w, ",", ".", "dd/mm/yyyy"); }
    void toDashed() { switchFormatsInTheDialog(*w, ",", "-", "yyyy/mm/dd"); }

    // A value in every value column of every grid, saved as "Golf" and
    // closed; returns what the cells say.
    QStringList saveGolf() {
        fillValueRows(ws());
        // An open works the averages out anew: one refuelling has none.
        ws().grid(Module::Fuel).setCell(0, FuelCol::Average, QString());
        prompts.answerFile(folder.file("Golf"));
        EXPECT_TRUE(w->savebtnClick());
        const QStringList values = readValues(ws());
        w->newfilebtnClick();
        EXPECT_FALSE(ws().isOpen());
        return values;
    }
    void open(const QString &fuelFile) {
        prompts.answerFile(fuelFile);
        w->openfilebtnClick();
        ASSERT_TRUE(ws().isOpen());
    }
    QString label(const char *name) const {
        return w->findChild<QLabel *>(QLatin1String(name))->text();
    }
    void readsAsWrittenAfterTwoSwitches(bool openAtSecondSwitch);
};

} // namespace

// A vehicle as an earlier version left it (the files as written, no record
// beside them), switched twice: closed at both switches, or open at the
// second and not saved. It opens with every cell as it was.
void FormatCopies::readsAsWrittenAfterTwoSwitches(bool openAtSecondSwitch) {
    start(dottedFormats());
    const QStringList values = saveGolf();
    IniFile(folder.file("Golf.ini")).eraseSection("Formats");

    toSlashed();
    if (openAtSecondSwitch) {
        open(folder.file("Golf.fqf"));
        EXPECT_EQ(readValues(ws()), values);
        toDashed(); // carried over in memory; the files still say what they said
        EXPECT_EQ(readValues(ws()), values);
        prompts.answer(Prompter::No); // the changes are not saved
        w->newfilebtnClick();
        ASSERT_FALSE(ws().isOpen());
    } else {
        toDashed();
    }
    open(folder.file("Golf.fqf"));
    EXPECT_EQ(readValues(ws()), values);
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(FormatCopies, AVehicleWithoutARecordClosedAtTheSwitchesReadsAsWritten) {
    readsAsWrittenAfterTwoSwitches(false);
}

TEST_F(FormatCopies, AVehicleWithoutARecordOpenAtASwitchReadsAsWrittenWhenNotSaved) {
    readsAsWrittenAfterTwoSwitches(true);
}

TEST_F(FormatCopies, ABackupUnpackedAfterASwitchReadsTheSame) {
    // Files without a record read in the formats of the first start: other
    // ones than the backup's, so a copy without its record would misread.
    start(slashedFormats());
    toDotted();
    const QStringList values = saveGolf();
    open(folder.file("Golf.fqf"));
    w->findChild<QAction *>(QStringLiteral("Backup1"))->trigger();
    const zipreadback::ReadBack zip =
        zipreadback::readArchive(folder.file("backup/Fendelquist_backup_Golf_%1_%2_%3.zip")
                                     .arg(QDate::currentDate().year())
                                     .arg(QDate::currentDate().month())
                                     .arg(QDate::currentDate().day()));
    ASSERT_TRUE(zip.ok);
    w->newfilebtnClick();
    toSlashed();

    // Unpacked into a folder of its own, the drivers where the program
    // keeps them (in place of the database and record there).
    QFile::remove(folder.file("driver.fqd.ini"));
    for (const zipreadback::Entry &e : zip.entries)
        folder.write((e.name.startsWith("driver.fqd") ? "" : "restored/") + e.name, e.bytes);
    open(folder.file("restored/Golf.fqf"));
    EXPECT_EQ(readValues(ws()), values);
    // The copy is held by no one.
    EXPECT_EQ(prompts.texts().filter("This vehicle is open by"), QStringList());
    // The drivers as they read from the unpacked database: as those shown.
    GridModel drivers(driverColumns());
    ASSERT_TRUE(DriverDatabase::load(drivers, DriverDatabase::path()));
    ASSERT_EQ(drivers.rows(), 1);
    for (const ValueColumn &vc : DriverCol::ValueColumns)
        EXPECT_EQ(drivers.cell(0, vc.column), ws().grid(Module::Drivers).cell(0, vc.column));
}

TEST_F(FormatCopies, TheCaptionsShowTheNewFormatsOnceOKIsPressed) {
    start(dottedFormats());
    GridModel &fuel = ws().grid(Module::Fuel);
    for (const auto &[quantity, price] : {std::pair{"40,5", "80,1"}, std::pair{"35,25", "100,1"}}) {
        const int r = fuel.addRow();
        fuel.setCell(r, FuelCol::Date, formatSettings().formatDate(ValueRowDate));
        fuel.setCell(r, FuelCol::Quantity, quantity);
        fuel.setCell(r, FuelCol::TotalPrice, price);
    }
    prompts.answerFile(folder.file("Golf"));
    ASSERT_TRUE(w->savebtnClick());
    w->newfilebtnClick();
    open(folder.file("Golf.fqf"));
    EXPECT_EQ(label("totalfuelquantity"), "75,8 litre");
    EXPECT_EQ(label("totalcost"), "180,2 EUR");
    toSlashed();
    EXPECT_EQ(label("totalfuelquantity"), "75.8 litre");
    EXPECT_EQ(label("totalcost"), "180.2 EUR");
}
