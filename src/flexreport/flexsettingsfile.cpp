#include "flexreport/flexsettingsfile.h"

#include <QDir>

#include "base/formatconversion.h"
#include "base/fqexception.h"
#include "base/inifile.h"
#include "base/textcodec.h"
#include "base/textconvert.h"
#include "platform/filewriting.h"
#include "platform/platform.h"
#include "storage/filesetwriter.h"
#include "storage/recordedformats.h"
#include "vehicle/valuecolumns.h"

namespace {
QString one(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

void appendCombo(QStringList &lines, const FlexCombo &c) {
    lines.append(c.text);
    lines.append(QString::number(c.index));
}

QString notAFile(const QString &why) {
    return QStringLiteral("Not a report settings file: %1").arg(why);
}

// The operands with the kind each is read as when the report runs (none:
// kept as text): the value's as numbers, the category's as the kind of its
// column or, for a column of no dates or numbers, as the category format
// reads it. Those on a column the tables mark free text (Tax, Labor Cost ...)
// stay as typed, as its cells do: carried over, an operand would no longer
// equal the cell it was picked from.
std::vector<std::pair<FlexCombo *, std::optional<ValueKind>>> operandsOf(FlexPanelState &p) {
    const std::optional<Module> module = flexSourceModule(p.replist.index);
    auto columnOf = [&](const FlexCombo &column) -> const ValueColumn * {
        if (module)
            for (const ValueColumn &vc : valueColumns(*module))
                if (vc.column == column.index)
                    return &vc;
        return nullptr;
    };
    auto freeText = [](const ValueColumn *vc) { return vc && vc->freeText; };
    const ValueColumn *value = columnOf(p.x0);
    const ValueColumn *category = columnOf(p.y0);
    const std::optional<ValueKind> valueKind =
        freeText(value) ? std::nullopt : std::optional(ValueKind::Number);
    std::optional<ValueKind> categoryKind;
    if (category)
        categoryKind = freeText(category) ? std::nullopt : std::optional(category->kind);
    else if (p.numbertp)
        categoryKind = ValueKind::Number;
    else if (p.datetp)
        categoryKind = ValueKind::Date;
    return {{&p.x1, valueKind}, {&p.x2, valueKind}, {&p.y1, categoryKind}, {&p.y2, categoryKind}};
}

// The operands are texts typed or picked from the cells they are compared
// with: each is carried over as the kind it is read as. An operand rewritten
// names no item any more (the items are sorted by their text), so it keeps
// its text.
void convertOperands(FlexPanelState &p, const FormatSettings &from) {
    for (const auto &[operand, kind] : operandsOf(p))
        if (kind)
            if (auto text = convertValueText(operand->text, *kind, from, formatSettings()))
                *operand = FlexCombo{*text, -1};
}
} // namespace

QStringList flexFileLines(const FlexPanelState &p) {
    QStringList lines;
    lines.reserve(FlexFileLines);
    appendCombo(lines, p.replist);
    appendCombo(lines, p.x0);
    appendCombo(lines, p.x1);
    appendCombo(lines, p.x2);
    appendCombo(lines, p.xcrit);
    appendCombo(lines, p.y0);
    appendCombo(lines, p.y1);
    appendCombo(lines, p.y2);
    appendCombo(lines, p.ycrit);
    for (bool on : {p.stringtp, p.numbertp, p.datetp, p.xorder, p.yorder, p.descorder, p.ascorder})
        lines.append(one(on));
    appendCombo(lines, p.groupinglist);
    lines.append(QString::number(p.chartlist));
    return lines;
}

FlexPanelState flexPanelFromLines(const QStringList &lines) {
    if (lines.size() < FlexFileLines)
        throw EReadError(notAFile(QStringLiteral("it has %1 lines where %2 are needed")
                                      .arg(lines.size())
                                      .arg(FlexFileLines)));
    auto index = [&](int n) { return strToInt(lines.at(n)); };
    auto combo = [&](int n) { return FlexCombo{lines.at(n), index(n + 1)}; };
    // A radio line holds "1" or "0"; each group needs one button checked,
    // the later of two winning.
    auto radios = [&](int first, std::initializer_list<bool *> buttons) {
        bool *checked = nullptr;
        int n = first;
        for (bool *b : buttons) {
            const QString &line = lines.at(n++);
            if (line != QLatin1String("1") && line != QLatin1String("0"))
                throw EReadError(notAFile(QStringLiteral("line %1 reads '%2' where 1 or 0 belongs")
                                              .arg(n)
                                              .arg(line)));
            if (line == QLatin1String("1"))
                checked = b;
        }
        if (!checked)
            throw EReadError(notAFile(QStringLiteral("no button of lines %1 to %2 is checked")
                                          .arg(first + 1)
                                          .arg(n)));
        for (bool *b : buttons)
            *b = b == checked;
    };
    FlexPanelState p;
    p.replist = combo(0);
    p.x0 = combo(2);
    p.x1 = combo(4);
    p.x2 = combo(6);
    p.xcrit = combo(8);
    p.y0 = combo(10);
    p.y1 = combo(12);
    p.y2 = combo(14);
    p.ycrit = combo(16);
    radios(18, {&p.stringtp, &p.numbertp, &p.datetp});
    radios(21, {&p.xorder, &p.yorder});
    radios(23, {&p.descorder, &p.ascorder});
    p.groupinglist = combo(25);
    p.chartlist = index(27);
    if (p.chartlist < -1 || p.chartlist >= flexStatistics().size())
        throw EReadError(notAFile(QStringLiteral("line 28 holds no statistic (%1)").arg(p.chartlist)));
    return p;
}

FlexPanelState readFlexReportFile(const QString &path) {
    const auto bytes = readSmallFile(path, FlexFileMaxBytes, [&](qint64 size) {
        throw EReadError(notAFile(QStringLiteral("\"%1\" is %2 bytes long")
                                      .arg(QDir::toNativeSeparators(path))
                                      .arg(size)));
    });
    if (!bytes)
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". No such file or directory")
                              .arg(QDir::toNativeSeparators(path)));
    const QStringList lines = textcodec::splitLines(textcodec::decode(*bytes));
    FlexPanelState p = flexPanelFromLines(lines);
    // The record is read from the lines after the panel's alone, and from the
    // bytes read: an operand such as "[Formats]" is no record.
    // The operands are typed as the user likes ("12/05/2024" under a
    // year-first date): one that is no value of its column's kind in the
    // formats of the record written with it is kept as typed, as free text
    // is, and proves nothing against the record. They only work out a
    // damaged field, each read as its column's kind; where that leaves
    // their dates or numbers unknown the file is not loaded: an operand read
    // in other formats would compare with another day.
    const auto operands = operandsOf(p);
    const FormatRecord::CellVisitor cells = [&](const auto &visit) {
        for (const auto &[operand, kind] : operands)
            if (kind)
                visit(operand->text, *kind);
    };
    QString damage, mend;
    const auto from = RecordedFormats::differing(
        IniFile::Snapshot(lines.mid(FlexFileLines), path), &damage, FormatRecord::Section, cells,
        nullptr, &mend, RecordedFormats::CellsProve::OnlyDamagedFields);
    if (!mend.isEmpty())
        throw EReadError(QStringLiteral("The report settings \"%1\" were not loaded: %2. To load "
                                        "them, %3, giving the formats they were written in.")
                             .arg(QDir::toNativeSeparators(path), damage, mend));
    if (from)
        convertOperands(p, *from);
    return p;
}

QString withExtension(const QString &name, const QString &extension) {
    return name.endsWith(extension, Qt::CaseSensitive) ? name : name + extension;
}

void replaceReportFile(const QString &path, const QByteArray &bytes) {
    const QString reason = platform::replaceFile(path, bytes);
    if (!reason.isEmpty())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(path), reason));
}

void writeFlexReportFile(const QString &path, const FlexPanelState &panel) {
    // The record of the formats its operands are written in follows the
    // panel's lines, where older readers stop reading.
    IniFile none{QString()};
    IniFile::Batch record(none);
    FormatRecord::write(record, formatSettings());
    replaceReportFile(path, textcodec::utf16LeLines(flexFileLines(panel) + record.linesAlone()));
}

QString flexReportFolder() { return platform::programFile(QStringLiteral("report")); }
