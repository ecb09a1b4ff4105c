/*
 * Keeps the value lists in a five-column grid: the group number as text in ID, the parent entry's
 * text in GroupID, the group's name, and the English and local texts. Queries scan every row and
 * use the local text when there is one, else the English text. load reads into a fresh model and
 * takes its rows only after every check passes; a refused load sets loadFailed_, which makes the
 * next save ask before replacing an existing file. save refuses a table the loader would refuse,
 * and snapshot and restore copy all cells for the list manager's Cancel.
 */
#include "storage/valuelist.h"

#include <QDir>
#include <QFileInfo>

#include "base/fqexception.h"
#include "base/prompter.h"
#include "grid/columntable.h"
#include "platform/filereading.h"
#include "platform/platform.h"
#include "storage/filesetwriter.h"
#include "storage/gridtextfile.h"

QVector<GridColumn> valueListColumns() {
    using K = ColumnKind;
    using F = FooterKind;
    return columnsFrom({
        {"NxTextColumn1", "ID", K::Text, F::None, false, 0, SortKind::Numeric},
        {"NxTextColumn2", "GroupID"},
        {"NxTextColumn3", "GroupName"},
        {"NxTextColumn4", "Text_En", K::Text, F::None, false, 200},
        {"NxTextColumn5", "Text_Local", K::Text, F::None, false, 200},
    });
}

ValueList::ValueList() : grid_(valueListColumns()) {}

// A group's number is its position here, from 0 for Fuel Type up to 18 for Driving Style; write
// stores the name found at that position.
const QStringList &ValueList::groupNames() {
    static const QStringList names = {QStringLiteral("Fuel Type"),
                                      QStringLiteral("Fuel Station"),
                                      QStringLiteral("Maintenance Task Type"),
                                      QStringLiteral("Maintenance Task Name"),
                                      QStringLiteral("Trip Type"),
                                      QStringLiteral("Tire Maker"),
                                      QStringLiteral("Tire Model"),
                                      QStringLiteral("Tire Location"),
                                      QStringLiteral("Tire Operation"),
                                      QStringLiteral("Tire Size"),
                                      QStringLiteral("Payment Group"),
                                      QStringLiteral("Payment Item Name"),
                                      QStringLiteral("Part Vendor"),
                                      QStringLiteral("Part"),
                                      QStringLiteral("Service Name"),
                                      QStringLiteral("Maintenance Type"),
                                      QStringLiteral("Document Type"),
                                      QStringLiteral("Tire Type"),
                                      QStringLiteral("Driving Style")};
    return names;
}

// Only these three groups hang under a parent group; every other group gives -1.
int ValueList::parentGroup(int group) {
    switch (group) {
    case ValueListGroup::MaintenanceTaskName:
        return ValueListGroup::MaintenanceTaskType;
    case ValueListGroup::TireModel:
        return ValueListGroup::TireMaker;
    case ValueListGroup::PaymentItemName:
        return ValueListGroup::PaymentGroup;
    default:
        return -1;
    }
}

// Example: an empty local text with English "Diesel" gives "Diesel"; a non-empty local text always
// wins.
QString ValueList::shownText(int row) const {
    const QStringView local = grid_.cellView(row, ValueListCol::Text_Local);
    return (local.isEmpty() ? grid_.cellView(row, ValueListCol::Text_En) : local).toString();
}

std::optional<int> ValueList::groupOf(int row) const {
    bool ok = false;
    // The ID is trimmed before parsing, so " 3 " reads as 3, while an empty or non-numeric ID
    // gives no group.
    const int g = grid_.cellView(row, ValueListCol::ID).trimmed().toInt(&ok);
    return ok ? std::optional<int>(g) : std::nullopt;
}

QStringList ValueList::items(int group) const {
    const QString id = QString::number(group);
    QStringList out;
    for (int r = 0; r < grid_.rows(); ++r)
        if (grid_.cellView(r, ValueListCol::ID) == id)
            out << shownText(r);
    return out;
}

QStringList ValueList::children(int group, const QString &parentText) const {
    QStringList out;
    for (int r = 0; r < grid_.rows(); ++r)
        if (groupOf(r) == group && grid_.cellView(r, ValueListCol::GroupID) == parentText)
            out << shownText(r);
    return out;
}

QStringList ValueList::childrenByParent(const QString &parentText) const {
    QStringList out;
    for (int r = 0; r < grid_.rows(); ++r)
        if (grid_.cellView(r, ValueListCol::GroupID) == parentText)
            out << shownText(r);
    return out;
}

QStringList ValueList::content(int group, const QString &parentText) const {
    // Child groups list only the entries under parentText; for any other group parentText is
    // ignored and the whole group is listed.
    if (isChildGroup(group))
        return children(group, parentText);
    QStringList out;
    for (int r = 0; r < grid_.rows(); ++r)
        if (groupOf(r) == group)
            out << shownText(r);
    return out;
}

bool ValueList::accepts(int group, const QString &parentText, bool parentMandatory,
                        const QString &textEn, const QString &textLocal,
                        const QStringList &content) {
    // Refuses a missing group, an empty English text, or an empty parent where a parent is
    // mandatory.
    if (group < 0 || textEn.isEmpty() || (parentMandatory && parentText.isEmpty()))
        return false;
    for (const QString &item : content)
        if (item.compare(textEn, Qt::CaseInsensitive) == 0 ||
            item.compare(textLocal, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

void ValueList::applyFilter(int filterIndex) {
    for (int r = 0; r < grid_.rows(); ++r)
        grid_.setRowVisible(r, filterIndex <= 0 || groupOf(r) == filterIndex - 1);
}

int ValueList::append(int group, const QString &parentText, const QString &textEn,
                      const QString &textLocal) {
    const int row = grid_.addRow();
    write(row, group, parentText, textEn, textLocal);
    return row;
}

void ValueList::write(int row, int group, const QString &parentText, const QString &textEn,
                      const QString &textLocal) {
    grid_.setCell(row, ValueListCol::ID, QString::number(group));
    grid_.setCell(row, ValueListCol::GroupID, parentText);
    // QStringList::value gives an empty name for a group outside groupNames.
    grid_.setCell(row, ValueListCol::GroupName, groupNames().value(group));
    grid_.setCell(row, ValueListCol::Text_En, textEn);
    grid_.setCell(row, ValueListCol::Text_Local, textLocal);
}

QString ValueList::filePath() {
    return platform::programFile(fileName());
}

namespace {
ValueList::Snapshot rowsOf(const GridModel &grid) {
    ValueList::Snapshot rows;
    rows.reserve(grid.rows());
    for (int r = 0; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columns(); ++c)
            cells << grid.cell(r, c);
        rows << cells;
    }
    return rows;
}

// A character no list text holds: binary data read as text shows them.
bool isBinaryUnit(QChar c) {
    // Tab, carriage return and line feed are allowed; other C0 control codes, the replacement
    // character U+FFFD and the noncharacters U+FFFE and U+FFFF are not.
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0xFFFD || u == 0xFFFE ||
           u == 0xFFFF;
}
// The first row holding a character no list text holds.
std::optional<int> firstBinaryRow(const GridModel &grid) {
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c)
            for (QChar ch : grid.cellView(r, c))
                if (isBinaryUnit(ch))
                    return r;
    return std::nullopt;
}
} // namespace

bool ValueList::load(const QString &path) {
    const platform::FileRead read = platform::readRegularFile(path, MaxFileSize);
    // A missing file is no error: it returns false and leaves both the table and loadFailed_ as
    // they were.
    if (read.status == platform::FileRead::Missing)
        return false;
    const QString shown = QDir::toNativeSeparators(path);
    // refuse always throws, so nothing after a refusal runs; it marks the load as failed before
    // throwing.
    auto refuse = [&](const QString &reason) {
        loadFailed_ = true;
        throw FqException(
            QStringLiteral("The list file \"%1\" cannot be read: %2. The lists stay as they were.")
                .arg(shown, reason),
            QStringLiteral("EReadError"));
    };
    if (read.status == platform::FileRead::NotRegular)
        refuse(u'i' + read.reason.mid(1));
    if (read.status == platform::FileRead::TooLarge)
        refuse(QStringLiteral("it is too large (%1 bytes)").arg(read.size));
    if (!read.ok())
        refuse(read.message(path));
    // Parsing goes into a separate model, so any refusal leaves grid_ untouched.
    GridModel fresh(valueListColumns());
    try {
        LoadGridFromFileBytes(fresh, read.bytes, path);
    } catch (const FqException &e) {
        refuse(e.message());
    }
    if (const auto row = firstBinaryRow(fresh))
        refuse(QStringLiteral("it is no list file (line %1 holds binary data)").arg(*row + 1));
    grid_.takeRows(fresh);
    loadFailed_ = false;
    return true;
}

bool ValueList::save(const QString &path) {
    // What is written must load again: the file is refused before anything
    // is replaced where the loader would refuse it.
    const QString shown = QDir::toNativeSeparators(path);
    const QByteArray bytes = GridToTextBytes(grid_);
    if (bytes.size() > MaxFileSize)
        throw EInOutError(QStringLiteral("The lists cannot be saved to \"%1\": they take %2 bytes, "
                                         "more than the %3 a list file may hold. Remove entries "
                                         "and save again.")
                              .arg(shown)
                              .arg(bytes.size())
                              .arg(MaxFileSize));
    if (const auto row = firstBinaryRow(grid_))
        throw EInOutError(QStringLiteral("The lists cannot be saved to \"%1\": line %2 holds a "
                                         "character a list file cannot keep (a control "
                                         "character). Remove it and save again.")
                              .arg(shown)
                              .arg(*row + 1));
    // The question comes only after a refused load and only when a file exists at path; any answer
    // but Yes returns false with nothing written.
    if (loadFailed_ && QFileInfo::exists(path) &&
        prompter().question(
            QStringLiteral("The list file \"%1\" could not be read when it was loaded, so it may "
                           "hold entries that are not shown here. Replace it with the lists "
                           "shown here?")
                .arg(QDir::toNativeSeparators(path))) != Prompter::Yes)
        return false;
    FileSetWriter writer;
    writer.addBytes(bytes, path);
    writer.commit();
    // A successful write clears the failed-load mark, so later saves no longer ask.
    loadFailed_ = false;
    return true;
}

ValueList::Snapshot ValueList::snapshot() const {
    return rowsOf(grid_);
}

void ValueList::restore(const Snapshot &rows) {
    // Every row is rebuilt from the stored copies; the views point into `rows`, which lives
    // through the whole loop.
    grid_.clearRows();
    GridRowBuilder builder(grid_);
    builder.reserve(rows.size());
    QVector<QStringView> views;
    for (const QStringList &cells : rows) {
        views.clear();
        for (const QString &c : cells)
            views << QStringView(c);
        builder.appendRow(views.constData(), int(views.size()));
    }
}

ValueList &valueList() {
    // One list for the whole program, built on its first use.
    static ValueList list;
    return list;
}
