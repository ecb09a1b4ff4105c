// The document window driven as a user drives it: entries added, edited and
// deleted through the real dialog, the row looks, the vehicle filter, the
// bytes of "documents.dat", a write that fails and a damaged table.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "base/inifile.h"
#include "base/messagetable.h"
#include "fuelwindowtest.h"
#include "modaldialog.h"
#include "modules/upkeep/documenttable.h"
#include "modules/upkeep/ui/adddocfrm.h"
#include "modules/upkeep/ui/docfrm.h"
#include "storage/gridtextfile.h"
#include "testsupport.h"
#include "valuerows.h"

namespace {

// The FF FE mark followed by the string's UTF-16 units as they lie in memory; documents.dat is
// compared in this form.
QByteArray wide(const QString &text) {
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return out;
}

class DocumentWindowTest : public RecordPageWindowTest {
protected:
    void SetUp() override {
        RecordPageWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // A docs folder with one real file gives the tests an attachment that exists; naming
        // "docs/gone.pdf" gives one that does not.
        QDir(folder.path()).mkpath(QStringLiteral("docs"));
        folder.write("docs/ins.pdf", "pdf");
        // The dialog's clock returns now and then moves it one second on, so every stamp is
        // predictable. The first entry added gets 10:00:00 and 10:00:01, and the second gets
        // 10:00:02 and 10:00:03.
        docs()->adddocfrm->clock = [this] {
            const QDateTime t = now;
            now = now.addSecs(1);
            return t;
        };
    }

    QDateTime now{QDate(2024, 3, 1), QTime(10, 0, 0)};
    Tdocfrm *docs() { return w->findChild<Tdocfrm *>(); }
    GridModel &table() { return docs()->table; }

    // Triggers the "docbtn" action and runs steps while the document window is shown modally.
    void withDocuments(const std::function<void(Tdocfrm &)> &steps) {
        withModalDialog<Tdocfrm>([this] { child<QAction>("docbtn")->trigger(); }, steps);
    }
    static void withEntry(QPushButton *opener, const std::function<void(Tadddocfrm &)> &steps) {
        withModalDialog<Tadddocfrm>([opener] { QTest::mouseClick(opener, Qt::LeftButton); }, steps);
    }
    // A combo box is typed into through its line edit. The field is cleared first, so the new text
    // replaces what was there.
    static void type(QWidget *field, const QString &text) {
        if (auto *box = qobject_cast<QComboBox *>(field))
            field = box->lineEdit();
        static_cast<QLineEdit *>(field)->clear();
        QTest::keyClicks(field, text);
    }
    // At the box itself: a check box laid out wide takes no click on its
    // empty right part.
    static void tick(QCheckBox *box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    // Clicks the centre of the row's first cell inside the view's viewport, the way a user selects
    // a row.
    static void clickRow(Tdocfrm &d, int row) {
        QTest::mouseClick(d.NextGrid1->table()->viewport(), Qt::LeftButton, {},
                          d.NextGrid1->cellRect(row, 0).center());
    }
    // Returns the vehicle cells of the rows the filter leaves visible, in row order.
    static QStringList visibleVehicles(const GridModel &g) {
        QStringList out;
        for (int r = 0; r < g.rows(); ++r)
            if (g.rowVisible(r))
                out << g.cell(r, DocumentCol::Vehicle);
        return out;
    }
};

TEST_F(DocumentWindowTest, AddsEditsAndDeletesEntriesAndWritesTheTableEachTime) {
    openGolf();
    // The Documents action must sit in the visible Extras menu.
    QMenu *extras = w->menuBar()->findChild<QMenu *>(QStringLiteral("Extras1"));
    ASSERT_NE(extras, nullptr);
    EXPECT_TRUE(extras->menuAction()->isVisible());
    EXPECT_EQ(child<QAction>("Documents1")->parent(), extras);

    withDocuments([&](Tdocfrm &d) {
        // With no row selected, edit, delete and open-attachment are all disabled.
        EXPECT_FALSE(d.editlistbtn->isEnabled() || d.deletelistbtn->isEnabled() ||
                     d.attachmentbtn->isEnabled());
        withEntry(d.addlistbtn, [&](Tadddocfrm &e) {
            EXPECT_FALSE(e.editornot->isChecked());
            QTest::mouseClick(e.okbtn, Qt::LeftButton); // nothing typed: nothing happens
            EXPECT_TRUE(e.isVisible());
            type(e.doctype, QStringLiteral("Insurance"));
            // Ticking the vehicle box fills the vehicle field with the open vehicle, Golf from
            // openGolf.
            tick(e.vehiclespecific);
            EXPECT_EQ(e.vehicle->text(), "Golf");
            type(e.driver, QStringLiteral("Ann"));
            type(e.identification, QStringLiteral("P-1"));
            // The scripted file answer is stored relative to the program folder, as
            // "docs/ins.pdf".
            prompts.answerFile(path("docs/ins.pdf"));
            QTest::mouseClick(e.attachmentbtn, Qt::LeftButton);
            EXPECT_EQ(e.attachment->text(), "docs/ins.pdf");
            tick(e.active);
            QTest::keyClicks(e.comment, QStringLiteral("one"));
            QTest::keyClick(e.comment, Qt::Key_Return);
            QTest::keyClicks(e.comment, QStringLiteral("two"));
            QTest::mouseClick(e.okbtn, Qt::LeftButton);
        });
        withEntry(d.addlistbtn, [&](Tadddocfrm &e) {
            EXPECT_EQ(e.doctype->currentText(), "");
            type(e.doctype, QStringLiteral("Licence"));
            type(e.attachment, QStringLiteral("docs/gone.pdf"));
            QTest::mouseClick(e.okbtn, Qt::LeftButton);
        });
        ASSERT_EQ(table().rows(), 2);
        // Each OK writes the whole table: UTF-16 with a mark, ';' between fields, the active flag
        // as True or False, the comment's line break as '|', and the two clock stamps. The second
        // entry was not ticked as vehicle-specific or active, so its vehicle is empty and its flag
        // reads False.
        EXPECT_EQ(
            folder.read("documents.dat"),
            wide(QStringLiteral(
                "Insurance;Golf;Ann;P-1;docs/ins.pdf;True;one|two;01.03.2024 10:00:00;"
                "01.03.2024 10:00:01\r\n"
                "Licence;;;;docs/gone.pdf;False;;01.03.2024 10:00:02;01.03.2024 10:00:03\r\n")));

        // Black for a file that is there, red and bold for one that is not;
        // an inactive entry struck out.
        const CellFormat there = d.NextGrid1->cellFormat(0, 3);
        EXPECT_EQ(there.text, QColor(Qt::black));
        EXPECT_FALSE(there.bold || there.strikeOut);
        const CellFormat gone = d.NextGrid1->cellFormat(1, 0);
        EXPECT_EQ(gone.text, QColor(Qt::red));
        EXPECT_TRUE(gone.bold && gone.strikeOut);

        // Row 1's attachment is missing, so selecting it enables edit and delete but not the
        // attachment button. Row 0's file exists, so selecting it enables that button.
        clickRow(d, 1);
        screenshot(&d, QStringLiteral("docfrm"));
        EXPECT_TRUE(d.editlistbtn->isEnabled() && d.deletelistbtn->isEnabled());
        EXPECT_FALSE(d.attachmentbtn->isEnabled());
        clickRow(d, 0);
        EXPECT_TRUE(d.attachmentbtn->isEnabled());

        // At midnight the modified stamp is written as the date alone, "02.04.2024", while the
        // added stamp keeps its time. Only the identification and that stamp change.
        now = QDateTime(QDate(2024, 4, 2), QTime(0, 0));
        withEntry(d.editlistbtn, [&](Tadddocfrm &e) {
            EXPECT_TRUE(e.editornot->isChecked());
            EXPECT_TRUE(e.vehiclespecific->isChecked());
            EXPECT_EQ(e.vehicle->text(), "Golf");
            EXPECT_EQ(e.comment->toPlainText(), "one\ntwo");
            screenshot(&e, QStringLiteral("adddocfrm"));
            type(e.identification, QStringLiteral("P-2"));
            QTest::mouseClick(e.okbtn, Qt::LeftButton);
        });
        // The cells run from the identification column on. The comment cell holds CRLF, although
        // the file shows '|'.
        EXPECT_EQ(rowCells(table(), 0).mid(3),
                  (QStringList{"P-2", "docs/ins.pdf", "True", "one\r\ntwo", "01.03.2024 10:00:00",
                               "02.04.2024"}));

        // The filter shows the open vehicle's entries only.
        tick(d.activedocs);
        EXPECT_EQ(visibleVehicles(table()), QStringList{"Golf"});
        // Ticking again removes the filter, and both rows show.
        tick(d.activedocs);
        EXPECT_EQ(table().visibleRowCount(), 2);

        // No keeps the rows but writes the table again; Yes deletes.
        clickRow(d, 1);
        // Writing "stale" into the file shows that even a No answer rewrites documents.dat from
        // the table.
        folder.write("documents.dat", "stale");
        prompts.answer(Prompter::No);
        QTest::mouseClick(d.deletelistbtn, Qt::LeftButton);
        EXPECT_EQ(table().rows(), 2);
        EXPECT_EQ(folder.read("documents.dat"), GridToTextBytes(table()));
        prompts.answer(Prompter::Yes);
        QTest::mouseClick(d.deletelistbtn, Qt::LeftButton);
        EXPECT_EQ(table().rows(), 1);
        // After the delete no row is selected, so edit and delete turn off again.
        EXPECT_FALSE(d.editlistbtn->isEnabled() || d.deletelistbtn->isEnabled());
        EXPECT_EQ(folder.read("documents.dat"), GridToTextBytes(table()));
        d.reject();
    });

    // The table is read again at the next showing, with the filter box left
    // ticked but not applied.
    table().clearRows();
    // The rows were cleared in memory only, so finding one row here shows the window reloads the
    // file when shown again.
    withDocuments([&](Tdocfrm &d) {
        EXPECT_EQ(table().rows(), 1);
        d.reject();
    });
    // Every scripted answer was used.
    EXPECT_TRUE(prompts.scriptDone());
}

TEST_F(DocumentWindowTest, AFailedWriteRollsBackAndKeepsTheDialogOpen) {
    // The seeded row has date-only stamps and names the attachment that exists.
    folder.write("documents.dat",
                 wide(QStringLiteral("Licence;;;;docs/ins.pdf;True;;01.03.2024;01.03.2024\r\n")));
    const QByteArray before = folder.read("documents.dat");
    withDocuments([&](Tdocfrm &d) {
        ASSERT_EQ(table().rows(), 1);
        withEntry(d.addlistbtn, [&](Tadddocfrm &e) {
            type(e.doctype, QStringLiteral("Insurance"));
            type(e.attachment, QStringLiteral("docs/ins.pdf"));
            {
                // While the limit is in scope, writes beyond 16 bytes fail, so OK's write fails.
                // The dialog stays open with the typed text, the table keeps one row and the file
                // keeps its old bytes. The second OK, outside the limit, succeeds.
                FileSizeLimit limit(16);
                QTest::mouseClick(e.okbtn, Qt::LeftButton);
            }
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(table().rows(), 1);
            EXPECT_EQ(e.doctype->currentText(), "Insurance");
            EXPECT_EQ(folder.read("documents.dat"), before);
            QTest::mouseClick(e.okbtn, Qt::LeftButton);
        });
        EXPECT_EQ(table().rows(), 2);

        // The new row went after the seeded one, so row 0 is still the Licence entry with an empty
        // identification.
        clickRow(d, 0);
        now = QDateTime(QDate(2024, 5, 5), QTime(9, 0));
        withEntry(d.editlistbtn, [&](Tadddocfrm &e) {
            type(e.identification, QStringLiteral("X"));
            const QByteArray two = folder.read("documents.dat");
            // With the folder read-only, the edit's write fails and the table is put back. The
            // identification stays empty and the modified stamp keeps "01.03.2024" instead of the
            // 5 May time. This part is skipped where the folder cannot be locked.
            UnwritableFolder locked(folder.path());
            if (locked.ok()) {
                QTest::mouseClick(e.okbtn, Qt::LeftButton);
                EXPECT_TRUE(e.isVisible());
                EXPECT_EQ(rowCells(table(), 0).mid(3, 1), QStringList{""});
                EXPECT_EQ(table().cell(0, DocumentCol::ModifiedDateTime), "01.03.2024");
                EXPECT_EQ(folder.read("documents.dat"), two);
            }
            e.reject();
        });
        d.reject();
    });
    // The failures were reported through prompts.
    EXPECT_GE(prompts.texts().size(), 1);
}

TEST_F(DocumentWindowTest, ADamagedTableIsShownEmptyAndNeverWrittenOver) {
    // The second line ends inside a field, so the file does not read.
    const QByteArray damaged =
        wide(QStringLiteral("Licence;;;;a.pdf;True;;x;y\r\nInsurance;;;;b.pdf;Tr"));
    folder.write("documents.dat", damaged);
    withDocuments([&](Tdocfrm &d) {
        // The window shows no rows and reports an error containing "cut short".
        EXPECT_EQ(table().rows(), 0);
        ASSERT_FALSE(prompts.texts().isEmpty());
        EXPECT_TRUE(prompts.texts().last().contains(QLatin1String("cut short")));
        // Add is refused with the same error: no dialog opens.
        bool opened = false;
        // Queued before the click: if a task dialog became the active modal widget, it is recorded
        // and closed, so a wrongly opened dialog cannot hang the test.
        QTimer::singleShot(0, [&] {
            if (auto *e = qobject_cast<Tadddocfrm *>(QApplication::activeModalWidget())) {
                opened = true;
                e->reject();
            }
        });
        const size_t shown = prompts.shown().size();
        QTest::mouseClick(d.addlistbtn, Qt::LeftButton);
        EXPECT_FALSE(opened);
        // Instead of a dialog, exactly one more prompt is shown.
        EXPECT_EQ(prompts.shown().size(), shown + 1);
        d.reject();
    });
    // The damaged file is left byte for byte.
    EXPECT_EQ(folder.read("documents.dat"), damaged);

    // Once the file reads again, the window takes it.
    folder.write("documents.dat", damaged.left(damaged.indexOf(QByteArray("I\0", 2))));
    // "I\0" is the little-endian UTF-16 'I' that starts "Insurance", so cutting there keeps only
    // the complete first line. That line reads as one row even with "x" and "y" in its stamp
    // fields.
    withDocuments([&](Tdocfrm &d) {
        EXPECT_EQ(table().rows(), 1);
        d.reject();
    });
}

// While this copy shows the window, another copy, its day and month in the
// other order, rewrites the table and is killed at each step of that write;
// here the table settings are saved. Shown again, the entry keeps its day
// and the settings saved stay.
TEST_F(DocumentWindowTest, TableSettingsSavedWhileAWriteIsCutOffKeepTheTableWhole) {
    // The settings are saved here and restored after the loop, since each pass switches them.
    const FormatSettings formatsBefore = formatSettings();
    const FormatSettings dayFirst = formatsWith(u'.', u'/', QStringLiteral("dd/mm/yyyy"));
    const FormatSettings monthFirst = formatsWith(u'.', u'/', QStringLiteral("mm/dd/yyyy"));
    // This is the layout section that saving the table settings must leave in the ini file.
    const QString layout = QStringLiteral("Common") + DocumentTable::LayoutSuffix;
    bool killed = true;
    // Each pass kills the other copy at the next commit point. runKilledAtCommitPoint returns
    // -SIGKILL when the kill happened and 0 when the work finished, and the first pass that
    // finishes ends the loop.
    for (int point = 0; killed; ++point) {
        formatSettings() = dayFirst;
        // Both files are removed, so each pass starts from the same single entry.
        for (const char *name : {"documents.dat", "document.ini"})
            QFile::remove(folder.file(name));
        GridModel entries(documentColumns());
        const int row = entries.addRow();
        entries.setCell(row, DocumentCol::DocumentType, QStringLiteral("Insurance"));
        // This date is written under the day-first settings, so it means 5 March 2026.
        entries.setCell(row, DocumentCol::AddDateTime, QStringLiteral("05/03/2026"));
        DocumentTable::save(entries);
        withDocuments([&](Tdocfrm &d) {
            const int written = runKilledAtCommitPoint(point, [&] {
                // The other copy reads and rewrites the same table under month-first settings.
                formatSettings() = monthFirst;
                GridModel other(documentColumns());
                DocumentTable::load(other);
                DocumentTable::save(other);
            });
            killed = written == -SIGKILL;
            ASSERT_TRUE(killed || written == 0);
            d.findChild<QAction *>(QStringLiteral("TntMenuItem8"))->trigger();
            d.reject();
        });
        withDocuments([&](Tdocfrm &d) {
            ASSERT_EQ(table().rows(), 1);
            // Read back with this pass's day-first settings, "05/03/2026" must still be 5 March
            // 2026, whichever step the other copy died at.
            const auto day = formatSettings().parseDate(table().cell(0, DocumentCol::AddDateTime));
            EXPECT_EQ(day, QDate(2026, 3, 5)) << "point " << point;
            d.reject();
        });
        EXPECT_TRUE(IniFile(DocumentTable::layoutPath()).sectionExists(layout))
            << "point " << point;
    }
    formatSettings() = formatsBefore;
}

} // namespace
