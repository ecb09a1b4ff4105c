/*
 * Builds and runs the modal settings dialog: nine tab pages of check boxes, line edits, twins of
 * the main window's setup buttons, a rich-text address note and a read-only view of the settings
 * INI file. Each show the program makes reloads everything: the INI text goes to the viewer,
 * settingsdialog::load fills the fields through showFields, and loadSignature reads the note. OK
 * gathers the fields with fields() and passes them to settingsdialog::write, which checks them
 * before writing and calls back so the open workspace can refuse or record a format change. The
 * new formats then take effect, open records are converted and, where needed, fuel figures
 * recalculated. The main window's mirrored boxes are set and the note is saved. The ch, edt and ds
 * arrays are filled by several page builders by index range, and showFields and fields read them
 * back by the same indexes.
 */
#include "app/ui/setfrm.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/outsidepages.h"
#include "app/signaturertf.h"
#include "app/ui/mainfrm.h"
#include "app/ui/shellcommands.h"
#include "base/formatconversion.h"
#include "base/fqexception.h"
#include "base/handlertrace.h"
#include "base/inifile.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "grid/ui/languagemanager.h"
#include "grid/ui/modulepage.h"
#include "online/ui/messagespage.h"
#include "platform/filereading.h"
#include "platform/platform.h"
#include "reports/ui/reportspage.h"
#include "storage/filesetwriter.h"
#include "vehicle/steps.h"
#include "vehicle/workspace.h"

namespace {
// Prefix of the handler names given to HandlerTrace, so a trace reads, for example,
// "setfrm.calcbtnClick".
const QString form = QStringLiteral("setfrm.");
// File name of the address note, placed in the program folder by platform::programFile in both
// loadSignature and saveSignature.
const QString signatureName = QStringLiteral("signature.rtf");

// The dialog's control handlers have no wrapper of their own: a failure shows
// its box and the dialog goes on; nothing is logged.
void unwrapped(const char *handler, const std::function<void()> &body) {
    HandlerTrace(form + QLatin1String(handler), body, TraceForm::BoxOnly);
}

// Captions in ch order: indexes 0–13 go on General I., 14–16 on Messages and 17–19 on Flex Report,
// with object names ch1 to ch20 (index plus one). okWrite mirrors index 11 (network mode) and
// 14–19 into the main window, so the order has to match those uses.
const char *const checkCaptions[SettingsDialogFields::CheckBoxCount] = {
    "Check for updates automatically at start",
    "Opening of the last used database file",
    "Autosave",
    "Real-time fuel database control",
    "Show fuel chart label",
    "Daily automatic backup",
    "Silent backup operation (no message is shown)",
    "Freeze completed entries",
    "Hide completed entries at start",
    "Include part cost data into statistics",
    "Collect application log data",
    "Network mode enabled",
    "Due items are shown automatically at start",
    "Set first fuel entry distance always zero",
    "Allow to receive and send messages (it requires net connection and firewall permission if "
    "enabled)",
    "Check for messages at start",
    "New message arrival notification",
    "Show labels",
    "Show legend",
    "3D",
};

// Captions in edt order: 0–4 are the five Health Index weights whose edits update the sum, 5 and 6
// the text colour limits, 7 the read-only sum, and 8 and 9 the indicator limits on their own page.
const char *const edtCaptions[10] = {
    "Maintenance cost of the last 3 months (default=0)",
    "Maintenance cost of the last 1 year (default=0)",
    "Average fuel consumption of the last fill-up (default=45)",
    "Average fuel consumption of the last 3 months (default=35)",
    "Average fuel consumption of the last year (default=20)",
    "Text color yellow limit (%)  (default=80)",
    "Text color red limit (%) (default=40)",
    "Maximum Health-Index percent (must be 100%)",
    "Indicator yellow limit (%)",
    "Indicator red limit (%)",
};

// Width caps the edit in pixels: 90 by default, 130 for the locale fields and 260 for the identity
// fields.
QLineEdit *lineEdit(QWidget *parent, const QString &name, int width = 90) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(width);
    return e;
}

// The title is read as Latin-1; an empty title gives a frame with no caption, as on General I. and
// the accuracy calculator.
QGroupBox *groupBox(QWidget *parent, const char *name, const char *title) {
    auto *g = new QGroupBox(QString::fromLatin1(title), parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

// A click on the blank area of a group (not on one of its boxes).
class BlankClick : public QObject {
public:
    // Parented to the watched widget, so the filter is deleted together with it.
    BlankClick(QWidget *w, std::function<void()> f) : QObject(w), f_(std::move(f)) {
        w->installEventFilter(this);
    }
    // Acts on a left-button release delivered to the watched widget; returning false still lets
    // the widget handle the event as usual.
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            f_();
        return false;
    }

private:
    std::function<void()> f_;
};

// The note's document and the editor's rich text.
RtfDocument toRtf(const QTextDocument &doc) {
    RtfDocument out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        RtfParagraph para;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            RtfRun r;
            r.text = frag.text();
            // A soft line break inside a block has no place in a run, so it becomes a space.
            r.text.replace(QChar::LineSeparator, u' ');
            // Any weight from Bold up counts as bold, so a heavier weight survives as plain bold.
            r.bold = f.fontWeight() >= QFont::Bold;
            r.italic = f.fontItalic();
            r.underline = f.fontUnderline();
            r.strike = f.fontStrikeOut();
            if (f.hasProperty(QTextFormat::FontPointSize))
                r.halfPoints = qRound(f.fontPointSize() * 2);
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                r.color = f.foreground().color().rgb() & 0xffffff;
            para.append(r);
        }
        out.paragraphs.append(para);
    }
    if (out.paragraphs.isEmpty())
        out.paragraphs.append(RtfParagraph());
    return out;
}

// The reverse of toRtf: the editor is cleared and each paragraph after the first opens a new
// block. Half-points are halved (21 gives 10.5 pt) and colours get full alpha added back. Runs
// without a size or colour keep the editor's defaults.
void fromRtf(QTextEdit *edit, const RtfDocument &doc) {
    edit->clear();
    QTextCursor c(edit->document());
    // One edit block: the document lays itself out once at its end, not
    // after every run (a note of many short runs took minutes).
    c.beginEditBlock();
    for (qsizetype i = 0; i < doc.paragraphs.size(); ++i) {
        if (i > 0)
            c.insertBlock();
        for (const RtfRun &r : doc.paragraphs[i]) {
            QTextCharFormat f;
            f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.italic);
            f.setFontUnderline(r.underline);
            f.setFontStrikeOut(r.strike);
            if (r.halfPoints > 0)
                f.setFontPointSize(r.halfPoints / 2.0);
            if (r.color)
                f.setForeground(QColor::fromRgb(QRgb(0xff000000 | *r.color)));
            c.insertText(r.text, f);
        }
    }
    c.endEditBlock();
}
} // namespace

// main_ is set in the initialiser list before any page is built, because generalTwoPage and
// twinButtons copy items from the main window. Its calcmethod group and bottom panel groups must
// therefore exist already.
Tsetfrm::Tsetfrm(Tmainfrm &mainfrm) : QDialog(&mainfrm), main_(mainfrm) {
    setObjectName(QStringLiteral("setfrm"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    setpages = new QTabWidget(this);
    setpages->setObjectName(QStringLiteral("setpages"));
    // Pages are added in tab order; focusRefusedField finds a field's tab by ancestry, not by this
    // order.
    setpages->addTab(generalOnePage(), QStringLiteral("General I."));
    setpages->addTab(generalTwoPage(), QStringLiteral("General II."));
    setpages->addTab(accuracyPage(), QStringLiteral("Odometer accuracy"));
    setpages->addTab(messagesPage(), QStringLiteral("Messages"));
    setpages->addTab(healthPage(), QStringLiteral("Health Index"));
    setpages->addTab(indicatorsPage(), QStringLiteral("Indicators"));
    setpages->addTab(flexPage(), QStringLiteral("Flex Report"));
    setpages->addTab(applicationPage(), QStringLiteral("Application"));
    setpages->addTab(iniPage(), QStringLiteral("INI viewer"));
    // With no scroll buttons every tab label must fit in the fixed width set next.
    setpages->setUsesScrollButtons(false); // every page's tab in sight
    setpages->setFixedSize(880, 470);
    layout->addWidget(setpages);

    auto *row = new QHBoxLayout;
    cancelbtn = new QPushButton(QStringLiteral("Cancel"), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    // With autoDefault off, Enter in a field does not press Cancel or OK.
    cancelbtn->setAutoDefault(false);
    okbtn = new QPushButton(QStringLiteral("OK"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    okbtn->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(cancelbtn);
    row->addWidget(okbtn);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size window
    connect(okbtn, &QPushButton::clicked, this, &Tsetfrm::okbtnClick);
    connect(cancelbtn, &QPushButton::clicked, this, &Tsetfrm::cancelbtnClick);
    // Registration is undone in the destructor, so the language manager keeps no pointer to a
    // deleted dialog.
    lngManager().registerForm(this);
}

Tsetfrm::~Tsetfrm() {
    lngManager().unregisterForm(this);
}

// ---------------------------------------------------------------------------
// Pages.

QWidget *Tsetfrm::generalOnePage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("generalpage1"));
    auto *outer = new QVBoxLayout(page);
    QGroupBox *group = groupBox(page, "generalgrp", "");
    auto *boxes = new QVBoxLayout(group);
    // Indexes 0–13 of ch and checkCaptions; the Messages and Flex Report pages fill the rest.
    for (int i = 0; i < 14; ++i) {
        auto *c = new QCheckBox(QString::fromLatin1(checkCaptions[i]), group);
        c->setObjectName(QStringLiteral("ch%1").arg(i + 1));
        ch[size_t(i)] = c;
        boxes->addWidget(c);
    }
    // The blank area of the group presses the average decimals button.
    new BlankClick(group, [this] { pressMainButton(QStringLiteral("abtn")); });
    outer->addWidget(group);
    outer->addStretch(1);
    return page;
}

QWidget *Tsetfrm::generalTwoPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("generalpage2"));
    auto *grid = new QGridLayout(page);

    QGroupBox *method = groupBox(page, "calcmethodgrp", "Fuel consumption method");
    auto *methodLayout = new QVBoxLayout(method);
    calcmethod = new QButtonGroup(method);
    calcmethod->setObjectName(QStringLiteral("calcmethod"));
    // The same items as the main window's group of that name.
    for (QAbstractButton *item : main_.calcmethod->buttons()) {
        auto *r = new QRadioButton(item->text(), method);
        r->setObjectName(item->objectName());
        // The same ids as the main window's group, so a stored calcMethod id selects the same
        // method in both.
        calcmethod->addButton(r, main_.calcmethod->id(item));
        methodLayout->addWidget(r);
    }
    grid->addWidget(method, 0, 0);

    QGroupBox *units = groupBox(page, "unitsgrp", "Units");
    auto *unitsLayout = new QFormLayout(units);
    distance = lineEdit(units, QStringLiteral("distance"));
    quantity = lineEdit(units, QStringLiteral("quantity"));
    currency = lineEdit(units, QStringLiteral("currency"));
    unitsLayout->addRow(QStringLiteral("Distance"), distance);
    unitsLayout->addRow(QStringLiteral("Quantity"), quantity);
    unitsLayout->addRow(QStringLiteral("Currency"), currency);
    grid->addWidget(units, 0, 1);

    QGroupBox *early = groupBox(page, "earlygrp", "Early reminder");
    auto *earlyLayout = new QFormLayout(early);
    daterem = lineEdit(early, QStringLiteral("daterem"));
    odorem = lineEdit(early, QStringLiteral("odorem"));
    earlyLayout->addRow(QStringLiteral("Date"), daterem);
    earlyLayout->addRow(QStringLiteral("Odometer"), odorem);
    grid->addWidget(early, 0, 2);

    // Twins of the main window's setup buttons, which press them.
    grid->addWidget(twinButtons(page, "alignmentgrp", "Alignment"), 1, 0);
    grid->addWidget(twinButtons(page, "decimalsgrp", "Decimals"), 1, 1, 1, 2);

    QGroupBox *local = groupBox(page, "localgrp", "Local Date and Time features");
    auto *localLayout = new QGridLayout(local);
    // Nine edits in two label/edit column pairs of five rows: i=0..4 use columns 0–1 and i=5..8
    // use columns 2–3. For example i=7 lands in row 2, label in column 2, edit in column 3.
    for (int i = 0; i < 9; ++i) {
        ds[size_t(i)] = lineEdit(local, QStringLiteral("ds%1").arg(i + 1), 130);
        localLayout->addWidget(
            new QLabel(QString::fromLatin1(settingsdialog::localeCaptions[i]), local), i % 5,
            (i / 5) * 2);
        localLayout->addWidget(ds[size_t(i)], i % 5, (i / 5) * 2 + 1);
    }
    auto *warning =
        new QLabel(QStringLiteral("Attention! Wrong setting can cause serious failure!"), local);
    warning->setObjectName(QStringLiteral("localwarning"));
    warning->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    // Row 5 sits below the five field rows and spans all four columns.
    localLayout->addWidget(warning, 5, 0, 1, 4);
    grid->addWidget(local, 2, 0, 1, 3);
    // The empty row takes the spare height, keeping the groups at the top.
    grid->setRowStretch(3, 1);
    return page;
}

QGroupBox *Tsetfrm::twinButtons(QWidget *page, const char *group, const char *title) {
    QGroupBox *box = groupBox(page, group, title);
    auto *row = new QHBoxLayout(box);
    // Finds the main window's group with the same object name and makes one twin for each tool
    // button in it, at any depth. A click presses the original by name, so the main window's own
    // handler does the work.
    const auto *mainGroup = main_.bottompanel->findChild<QGroupBox *>(QLatin1String(group));
    for (QToolButton *target : mainGroup->findChildren<QToolButton *>()) {
        auto *b = new QToolButton(box);
        b->setObjectName(QStringLiteral("set") + target->objectName());
        b->setText(target->text());
        b->setToolTip(target->toolTip());
        connect(b, &QToolButton::clicked, this,
                [this, name = target->objectName()] { pressMainButton(name); });
        row->addWidget(b);
    }
    return box;
}

QWidget *Tsetfrm::accuracyPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("accuracypage"));
    auto *outer = new QVBoxLayout(page);
    QGroupBox *calc = groupBox(page, "calculatorgrp", "");
    auto *calcLayout = new QFormLayout(calc);
    a = lineEdit(calc, QStringLiteral("a"));
    t = lineEdit(calc, QStringLiteral("t"));
    res = lineEdit(calc, QStringLiteral("res"));
    // Starting values, shown until Calculate replaces the result.
    a->setText(QStringLiteral("100"));
    t->setText(QStringLiteral("100"));
    res->setText(QStringLiteral("1"));
    calcLayout->addRow(QStringLiteral("A ="), a);
    calcLayout->addRow(QStringLiteral("T ="), t);
    calcLayout->addRow(QStringLiteral("O ="), res);
    auto *buttons = new QHBoxLayout;
    auto *calcbtn = new QPushButton(QStringLiteral("Calculate"), calc);
    calcbtn->setObjectName(QStringLiteral("calcbtn"));
    auto *copybtn = new QPushButton(QStringLiteral("Copy to Odometer offset"), calc);
    copybtn->setObjectName(QStringLiteral("copybtn"));
    for (QPushButton *b : {calcbtn, copybtn}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    calcLayout->addRow(buttons);
    connect(calcbtn, &QPushButton::clicked, this, &Tsetfrm::calcbtnClick);
    connect(copybtn, &QPushButton::clicked, this, &Tsetfrm::copybtnClick);
    outer->addWidget(calc);

    auto *offset = new QFormLayout;
    // The stored offset, loaded and saved through the fields; Copy fills it from the calculator
    // result.
    accuracy = lineEdit(page, QStringLiteral("accuracy"));
    offset->addRow(QStringLiteral("Odometer offset :"), accuracy);
    outer->addLayout(offset);
    auto *infobtn = new QPushButton(QStringLiteral("Information about odometer accuracy"), page);
    infobtn->setObjectName(QStringLiteral("infobtn"));
    infobtn->setAutoDefault(false);
    connect(infobtn, &QPushButton::clicked, this, &Tsetfrm::infobtnClick);
    outer->addWidget(infobtn, 0, Qt::AlignLeft);
    outer->addStretch(1);
    return page;
}

QWidget *Tsetfrm::messagesPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("messagespage"));
    auto *outer = new QVBoxLayout(page);
    // Indexes 14–16 of ch: the messaging switches that okWrite also sets on the main window's
    // messages page.
    for (int i = 14; i < 17; ++i) {
        auto *c = new QCheckBox(QString::fromLatin1(checkCaptions[i]), page);
        c->setObjectName(QStringLiteral("ch%1").arg(i + 1));
        ch[size_t(i)] = c;
        outer->addWidget(c);
    }
    QGroupBox *id = groupBox(page, "identificationgrp", "Identification");
    auto *idLayout = new QFormLayout(id);
    usernameedt = lineEdit(id, QStringLiteral("usernameedt"), 260);
    useridedt = lineEdit(id, QStringLiteral("useridedt"), 260);
    // Neither editable nor focusable, but fields() still reads it back, so the value shown is
    // written back as loaded.
    useridedt->setEnabled(false);
    useridedt->setReadOnly(true);
    idLayout->addRow(QStringLiteral("Username"), usernameedt);
    idLayout->addRow(QStringLiteral("User ID"), useridedt);
    outer->addWidget(id);
    outer->addStretch(1);
    return page;
}

QWidget *Tsetfrm::healthPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("healthpage"));
    auto *outer = new QVBoxLayout(page);
    auto *text = new QLabel(
        QStringLiteral("Health Index is calculated from 5 different factors, listed below. "
                       "Here you can set the distribution of the factors in the total "
                       "index number."),
        page);
    text->setObjectName(QStringLiteral("healthlabel"));
    text->setWordWrap(true);
    outer->addWidget(text);
    auto *formLayout = new QFormLayout;
    // Eight edits, edt[0]–edt[7]. Only the five weights recompute the sum as they change, and
    // edt[7] is the sum itself.
    for (int i = 0; i < 8; ++i) {
        QLineEdit *e = lineEdit(page, QStringLiteral("edt%1").arg(i + 1));
        edt[size_t(i)] = e;
        formLayout->addRow(QString::fromLatin1(edtCaptions[i]), e);
        if (i < 5)
            connect(e, &QLineEdit::textChanged, this, &Tsetfrm::edtChange);
    }
    QLineEdit *sum = edt[7];
    sum->setReadOnly(true);
    QFont bold = sum->font();
    bold.setBold(true);
    sum->setFont(bold);
    outer->addLayout(formLayout);
    outer->addStretch(1);
    return page;
}

QWidget *Tsetfrm::indicatorsPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("indicatorspage"));
    auto *outer = new QVBoxLayout(page);
    auto *formLayout = new QFormLayout;
    // Indexes 8 and 9, named edt9 and edt10, matching f.edt9 and f.edt10.
    for (int i = 8; i < 10; ++i) {
        edt[size_t(i)] = lineEdit(page, QStringLiteral("edt%1").arg(i + 1));
        formLayout->addRow(QString::fromLatin1(edtCaptions[i]), edt[size_t(i)]);
    }
    outer->addLayout(formLayout);
    outer->addStretch(1);
    return page;
}

QWidget *Tsetfrm::flexPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("flexpage"));
    auto *outer = new QVBoxLayout(page);
    // Indexes 17–19, which okWrite mirrors into the reports page's label, legend and 3D boxes.
    for (int i = 17; i < 20; ++i) {
        auto *c = new QCheckBox(QString::fromLatin1(checkCaptions[i]), page);
        c->setObjectName(QStringLiteral("ch%1").arg(i + 1));
        ch[size_t(i)] = c;
        outer->addWidget(c);
    }
    outer->addStretch(1);
    return page;
}

QWidget *Tsetfrm::applicationPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("applicationpage"));
    auto *outer = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *langbtn = new QPushButton(QStringLiteral("Set application language"), page);
    langbtn->setObjectName(QStringLiteral("langbtn"));
    auto *ftpbtn = new QPushButton(QStringLiteral("Test FTP connection"), page);
    ftpbtn->setObjectName(QStringLiteral("ftpbtn"));
    for (QPushButton *b : {langbtn, ftpbtn}) {
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    top->addStretch(1);
    connect(langbtn, &QPushButton::clicked, this, &Tsetfrm::langbtnClick);
    connect(ftpbtn, &QPushButton::clicked, this, &Tsetfrm::ftpbtnClick);
    outer->addLayout(top);

    QGroupBox *address = groupBox(page, "addressgrp", "Company / private address");
    auto *addressLayout = new QVBoxLayout(address);
    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    // The index of each button is what formatSelection switches on: 0–7 set style and size, and
    // 8–13 pick colours[i-8] in the same order, Black to Gray.
    static const struct {
        const char *text, *hint;
    } buttons[14] = {{"I", "Italic"},      {"B", "Bold"},      {"BI", "Bold italic"},
                     {"I", "Plain"},       {"A", "Underline"}, {"A", "Strike out"},
                     {"A+", "Larger"},     {"A-", "Smaller"},  {"Black", "Black"},
                     {"Blue", "Blue"},     {"Red", "Red"},     {"Green", "Green"},
                     {"Yellow", "Yellow"}, {"Gray", "Gray"}};
    for (int i = 0; i < 14; ++i) {
        auto *b = new QToolButton(address);
        b->setObjectName(QStringLiteral("TntButton%1").arg(i + 1));
        b->setText(QString::fromLatin1(buttons[i].text));
        b->setToolTip(QString::fromLatin1(buttons[i].hint));
        // Each button shows its effect in its own font.
        QFont f = b->font();
        // For example button 2 ("BI") gets both italic and bold.
        f.setItalic(i == 0 || i == 2);
        f.setBold(i == 1 || i == 2);
        f.setUnderline(i == 4);
        f.setStrikeOut(i == 5);
        b->setFont(f);
        connect(b, &QToolButton::clicked, this, [this, i] { formatSelection(i); });
        tools->addWidget(b);
    }
    tools->addStretch(1);
    addressLayout->addLayout(tools);
    TntRichEdit1 = new QTextEdit(address);
    TntRichEdit1->setObjectName(QStringLiteral("TntRichEdit1"));
    TntRichEdit1->setAcceptRichText(false); // pasted text takes the note's own formatting
    addressLayout->addWidget(TntRichEdit1, 1);
    outer->addWidget(address, 1);
    return page;
}

QWidget *Tsetfrm::iniPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("inipage"));
    auto *outer = new QVBoxLayout(page);
    // Filled in FormShow with the masked INI text; if the file is absent the viewer keeps its
    // earlier text.
    iniviewer = new QPlainTextEdit(page);
    iniviewer->setObjectName(QStringLiteral("iniviewer"));
    iniviewer->setReadOnly(true);
    iniviewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    iniviewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    iniviewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(iniviewer);
    return page;
}

// ---------------------------------------------------------------------------
// Showing.

void Tsetfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimised, and
    // they leave the user's unsaved edits in place. Only a show made by the program reloads the
    // fields.
    if (!event->spontaneous())
        FormShow();
}

void Tsetfrm::FormShow() {
    HandlerTrace(
        form + QStringLiteral("FormShow"),
        [this] {
            // Each opening starts on the first tab.
            setpages->setCurrentIndex(0);
            const QString iniPath = settingsIni().fileName();
            // Read up to IniFile::MaxFileBytes; nothing is shown when no file is returned.
            if (const auto bytes = readFileIfPresent(iniPath, IniFile::MaxFileBytes))
                iniviewer->setPlainText(settingsdialog::maskedIniText(textcodec::decode(*bytes)));
            showFields(settingsdialog::load(settingsIni(), formatSettings()));
            // Runs last, so a failure reading the note comes after the fields are already filled.
            loadSignature();
        },
        TraceForm::ExceptionOnly);
}

void Tsetfrm::showFields(const SettingsDialogFields &f) {
    for (int i = 0; i < SettingsDialogFields::CheckBoxCount; ++i)
        ch[size_t(i)]->setChecked(f.ch[size_t(i)]);
    // An id with no button leaves the previous choice checked.
    if (QAbstractButton *b = calcmethod->button(f.calcMethod))
        b->setChecked(true);
    distance->setText(f.distance);
    quantity->setText(f.quantity);
    currency->setText(f.currency);
    daterem->setText(f.daterem);
    odorem->setText(f.odorem);
    for (int i = 0; i < 9; ++i)
        ds[size_t(i)]->setText(f.ds[size_t(i)]);
    accuracy->setText(f.accuracy);
    usernameedt->setText(f.username);
    useridedt->setText(f.userid);
    // Loads edt[0]–edt[6] only; edt[7] is the computed sum, and 8 and 9 come from separate fields.
    for (int i = 0; i < 7; ++i)
        edt[size_t(i)]->setText(f.edt[size_t(i)]);
    edt[8]->setText(f.edt9);
    edt[9]->setText(f.edt10);
    edtChange(); // the sum follows the loaded weights even when no text changed
}

SettingsDialogFields Tsetfrm::fields() const {
    SettingsDialogFields f;
    for (int i = 0; i < SettingsDialogFields::CheckBoxCount; ++i)
        f.ch[size_t(i)] = ch[size_t(i)]->isChecked();
    // checkedId() is -1 when no button is checked, which qMax turns into 0.
    f.calcMethod = qMax(0, calcmethod->checkedId());
    f.distance = distance->text();
    f.quantity = quantity->text();
    f.currency = currency->text();
    f.daterem = daterem->text();
    f.odorem = odorem->text();
    for (int i = 0; i < 9; ++i)
        f.ds[size_t(i)] = ds[size_t(i)]->text();
    f.accuracy = accuracy->text();
    f.username = usernameedt->text();
    f.userid = useridedt->text();
    for (int i = 0; i < 7; ++i)
        f.edt[size_t(i)] = edt[size_t(i)]->text();
    f.edt9 = edt[8]->text();
    f.edt10 = edt[9]->text();
    return f;
}

// A missing file leaves the editor empty. Any other read failure, apart from TooLarge, throws. A
// note that parses is shown formatted. A note too large, or one that does not parse, is shown as
// plain text and flagged, so saveSignature leaves the file alone unless the user edits it.
void Tsetfrm::loadSignature() {
    TntRichEdit1->clear();
    signatureUnreadable_ = false;
    const QString path = platform::programFile(signatureName);
    const platform::FileRead read = platform::readRegularFile(path, rtf::MaxFileSize);
    if (read.status != platform::FileRead::Missing) {
        if (!read.ok() && read.status != platform::FileRead::TooLarge)
            throw FqException(read.message(path), read.className());
        if (const auto doc = read.ok() ? rtf::read(read.bytes) : std::nullopt) {
            fromRtf(TntRichEdit1, *doc);
        } else {
            // Shown as it stands (a note too large: why it is not shown), and
            // kept as it stands unless the user edits it.
            signatureUnreadable_ = true;
            QString text =
                read.ok() ? textcodec::decode(read.bytes.left(64 * 1024)) : read.message(path);
            for (QChar &c : text)
                if (c.unicode() < 0x20 && c != u'\n' && c != u'\t')
                    c = QChar(0xfffd);
            TntRichEdit1->setPlainText(text);
        }
    }
    // Resets after filling, so only later edits mark the note as changed.
    TntRichEdit1->document()->setModified(false);
}

void Tsetfrm::saveSignature() {
    // A flagged note that was not edited keeps its bytes on disk; any other note is written again,
    // changed or not.
    if (signatureUnreadable_ && !TntRichEdit1->document()->isModified())
        return;
    FileSetWriter writer;
    writer.addBytes(rtf::write(toRtf(*TntRichEdit1->document())),
                    platform::programFile(signatureName));
    writer.commit();
    // After a write the file holds what the editor shows, so the flag and modified state start
    // over.
    signatureUnreadable_ = false;
    TntRichEdit1->document()->setModified(false);
}

// ---------------------------------------------------------------------------
// OK and Cancel.

void Tsetfrm::okbtnClick() {
    HandlerTrace(form + QStringLiteral("okbtnClick"), [this] {
        try {
            // Only a conversion error moves the focus; it is rethrown, so HandlerTrace still
            // reports it and accept() is never reached.
            okWrite();
        } catch (const EConvertError &e) {
            // Back on the field the message names, to be mended.
            focusRefusedField(e.message());
            throw;
        }
    });
}

void Tsetfrm::okWrite() {
    const SettingsDialogFields f = fields();
    const FormatSettings before = formatSettings();
    // Every field is checked before the first key is written; the files
    // on disk record the formats they were written in before those
    // change.
    const FormatSettings next =
        settingsdialog::write(settingsIni(), f, before, [&](const FormatSettings &coming) {
            settingsdialog::refuseCellsNotCarried(main_.workspace(), before, coming);
            settingsdialog::recordFormatsBeforeChange(main_.workspace(), before, coming);
        });
    // Takes effect only after write returned, that is after every field passed its checks.
    formatSettings() = next;
    // What is open is carried over into the new formats, or its dates
    // and numbers would read as others or not at all.
    settingsdialog::convertOpenRecords(main_.workspace(), before, next);
    // The footers and captions show their figures in the formats in
    // force: worked out once more, they show them in the new ones.
    if (!sameValueFormats(before, next))
        main_.workspace().steps().run(FuelRecalcChain);
    // A missing action is skipped; otherwise the action follows box index 11.
    if (QAction *network = main_.findChild<QAction *>(QStringLiteral("NetworkMode1")))
        network->setEnabled(f.ch[11]);
    // Each box that changes runs its own handler, which writes its key again.
    main_.messagesPage->allowadminmes->setChecked(f.ch[14]);
    main_.messagesPage->checkadminmes->setChecked(f.ch[15]);
    main_.messagesPage->newmessage->setChecked(f.ch[16]);
    main_.reportsPage->labelchk->setChecked(f.ch[17]);
    main_.reportsPage->legendchk->setChecked(f.ch[18]);
    main_.reportsPage->dchk->setChecked(f.ch[19]);
    // Runs after the settings are written: if the note fails to save, the settings stay written
    // and the dialog stays open.
    saveSignature();
    // Network mode switched off names the database in the program folder.
    main_.vehicleCommands().driverDatabaseSwitched();
    // Reached only when every step above succeeded.
    accept();
}

void Tsetfrm::focusRefusedField(const QString &message) {
    using namespace settingsdialog;
    // Pairs each field's caption with its edit. A message that starts with a caption and ": "
    // picks that field: the tab holding it becomes current and it gets the focus. For example a
    // message starting with localeCaptions[3] focuses ds[3] on General II. A message matching no
    // caption changes nothing.
    std::vector<std::pair<const char *, QLineEdit *>> fields = {
        {dateBeforeCaption, daterem},   {odometerBeforeCaption, odorem},
        {accuracyCaption, accuracy},    {greenLimitCaption, edt[8]},
        {yellowLimitCaption, edt[9]}};
    for (size_t i = 0; i < ds.size(); ++i)
        fields.emplace_back(localeCaptions[i], ds[i]);
    for (size_t i = 0; i < 7; ++i)
        fields.emplace_back(healthCaptions[i], edt[i]);
    for (const auto &[name, field] : fields)
        if (message.startsWith(QLatin1String(name) + QStringLiteral(": "))) {
            for (int i = 0; i < setpages->count(); ++i)
                if (setpages->widget(i)->isAncestorOf(field))
                    setpages->setCurrentIndex(i);
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void Tsetfrm::cancelbtnClick() {
    // Nothing typed is written: only OK writes settings.
    reject();
}

// ---------------------------------------------------------------------------
// Control handlers.

void Tsetfrm::edtChange() {
    // A weight that is being typed may be no number yet: the sum then keeps
    // its text and shows red.
    const auto sum = settingsdialog::weightSum(fields(), formatSettings());
    if (sum)
        edt[7]->setText(*sum);
    // Green only for a sum that settingsdialog accepts as complete; red for any other sum or for
    // none.
    const bool complete = sum && settingsdialog::weightSumIsComplete(*sum);
    edt[7]->setStyleSheet(complete ? QStringLiteral("color: rgb(0,128,0);")
                                   : QStringLiteral("color: rgb(255,0,0);"));
}

void Tsetfrm::calcbtnClick() {
    unwrapped("calcbtnClick", [this] {
        // A failed calculation shows its box and leaves the old result in place.
        res->setText(settingsdialog::odometerAccuracy(a->text(), t->text(), formatSettings()));
    });
}

void Tsetfrm::copybtnClick() {
    // Copies the text as it stands; it is checked only when OK writes it.
    accuracy->setText(res->text());
}

void Tsetfrm::infobtnClick() {
    unwrapped("infobtnClick", [this] {
        // Opens the Fuel module's own accuracy help by clicking its button; nothing happens if the
        // button is not found.
        if (auto *b = main_.modulePage(Module::Fuel)
                          ->findChild<QAbstractButton *>(QStringLiteral("accuracybtn")))
            b->click();
    });
}

void Tsetfrm::langbtnClick() {
    main_.SetLanguage1Click();
}

void Tsetfrm::ftpbtnClick() {
    main_.shell->onlinePage(outside::FtpTest);
}

void Tsetfrm::pressMainButton(const QString &name) {
    unwrapped("pressMainButton", [this, &name] {
        // Looked up by name at each click, so a missing button does nothing.
        if (auto *b = main_.bottompanel->findChild<QAbstractButton *>(name))
            b->click();
    });
}

void Tsetfrm::formatSelection(int button) {
    unwrapped("formatSelection", [this, button] {
        // f starts with no properties set, so the merge changes only what the chosen button sets
        // and keeps the rest of the current format.
        QTextCharFormat f;
        const QTextCharFormat current = TntRichEdit1->textCursor().charFormat();
        // The base for A+ and A- comes from the cursor's format, or the editor's font when the
        // format has no size. For example 10 pt gives 11 or 9, and A- never goes below 1 pt.
        const double size = current.fontPointSize() > 0 ? current.fontPointSize()
                                                        : TntRichEdit1->font().pointSizeF();
        static const QRgb colours[6] = {qRgb(0, 0, 0),   qRgb(0, 0, 255),   qRgb(255, 0, 0),
                                        qRgb(0, 128, 0), qRgb(255, 255, 0), qRgb(128, 128, 128)};
        switch (button) {
        case 0:
            f.setFontItalic(true);
            break;
        case 1:
            f.setFontWeight(QFont::Bold);
            break;
        case 2:
            f.setFontWeight(QFont::Bold);
            f.setFontItalic(true);
            break;
        case 3:
            f.setFontWeight(QFont::Normal);
            f.setFontItalic(false);
            f.setFontUnderline(false);
            f.setFontStrikeOut(false);
            break;
        case 4:
            f.setFontUnderline(true);
            break;
        case 5:
            f.setFontStrikeOut(true);
            break;
        case 6:
            f.setFontPointSize(size + 1);
            break;
        case 7:
            f.setFontPointSize(qMax(1.0, size - 1));
            break;
        default:
            // Buttons 8–13 map to colours[0]–colours[5].
            f.setForeground(QColor::fromRgb(colours[button - 8]));
        }
        TntRichEdit1->mergeCurrentCharFormat(f);
        // Marked modified explicitly, so saveSignature treats a formatting-only change as an edit,
        // even on a note that was flagged unreadable.
        TntRichEdit1->document()->setModified(true);
    });
}
