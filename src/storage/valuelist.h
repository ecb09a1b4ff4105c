#pragma once
// The value lists: every text the record dialogs offer in their selection
// boxes, and a few filters and grid columns as pick lists, in one table kept
// in "listdata.dat" beside the program. Each entry carries its group number,
// for an entry of a child group the shown text of its parent entry, the
// group's name, an English text and an optional local text. One table lives
// for the whole run (valueList()); the list manager edits it, every dialog
// reads it when it fills its boxes.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "grid/gridmodel.h"

namespace ValueListCol {
enum Index : int { ID, GroupID, GroupName, Text_En, Text_Local, Count };
}

// The group numbers, as the ID cell stores them in decimal.
namespace ValueListGroup {
enum Index : int {
    FuelType,
    FuelStation,
    MaintenanceTaskType,
    MaintenanceTaskName, // child of MaintenanceTaskType
    TripType,
    TireMaker,
    TireModel, // child of TireMaker
    TireLocation,
    TireOperation,
    TireSize,
    PaymentGroup,
    PaymentItemName, // child of PaymentGroup
    PartVendor,
    Part,
    ServiceName,
    MaintenanceType,
    DocumentType,
    TireType,
    DrivingStyle,
    Count
};
}

QVector<GridColumn> valueListColumns();

class ValueList {
public:
    ValueList();
    ValueList(const ValueList &) = delete;
    ValueList &operator=(const ValueList &) = delete;

    // The table itself (the list manager's grid shows it).
    GridModel &grid() { return grid_; }
    const GridModel &grid() const { return grid_; }

    // The 19 group names, in group order.
    static const QStringList &groupNames();
    // The parent group of a child group, else -1.
    static int parentGroup(int group);
    static bool isChildGroup(int group) { return parentGroup(group) >= 0; }

    // The text an entry shows: its local text, else its English text.
    QString shownText(int row) const;
    // The entry's group number; nullopt when the ID cell holds no number.
    std::optional<int> groupOf(int row) const;
    // The shown texts of a group's entries, in table order (ID text equal to
    // the group's decimal number).
    QStringList items(int group) const;
    // The shown texts of `group`'s entries hung under a parent entry's shown
    // text, in table order.
    QStringList children(int group, const QString &parentText) const;
    // What a dialog's child box lists: the shown texts of every entry hung
    // under `parentText` (compared whole, letter case counting), whatever
    // its group, in table order.
    QStringList childrenByParent(const QString &parentText) const;

    // What the add-entry dialog lists as the content of a group: for a child
    // group the entries under `parentText`, else the whole group (ID read as
    // a number, so " 3" counts as 3 here while the consumers skip it).
    QStringList content(int group, const QString &parentText = {}) const;
    // The add-entry dialog's OK takes an entry unless the group (-1: none
    // chosen) or the English text is empty, a mandatory parent is empty, or
    // the English or the local text equals an item of `content` as a whole,
    // ignoring case.
    static bool accepts(int group, const QString &parentText, bool parentMandatory,
                        const QString &textEn, const QString &textLocal,
                        const QStringList &content);
    // The list manager's filter: index 0 (the empty item) shows every row,
    // index g + 1 the rows of group g. A row whose ID is no number shows only
    // under the empty item.
    void applyFilter(int filterIndex);

    // Appends an entry; returns its row.
    int append(int group, const QString &parentText, const QString &textEn,
               const QString &textLocal);
    void write(int row, int group, const QString &parentText, const QString &textEn,
               const QString &textLocal);

    // "listdata.dat" beside the program.
    static QString fileName() { return QStringLiteral("listdata.dat"); }
    static QString filePath();

    // Reads the file into a fresh table that replaces the one in force only
    // when the whole file was read. A missing file changes nothing and gives
    // false. A file that cannot be read throws FqException and leaves the
    // table as it was; the next save asks before replacing that file.
    bool load(const QString &path);
    bool loadFailed() const { return loadFailed_; }
    // Writes the whole table (hidden rows too) through a temporary file.
    // After a failed load an existing file is replaced only when the user
    // agrees; false when it was kept. Throws FqException when the write fails.
    bool save(const QString &path);

    // The rows as they stand, to put back later (a cancelled edit).
    using Snapshot = QVector<QStringList>;
    Snapshot snapshot() const;
    void restore(const Snapshot &rows);

    // A list file is a small table: anything bigger is refused unread.
    static constexpr qint64 MaxFileSize = 32 * 1024 * 1024;

private:
    GridModel grid_;
    bool loadFailed_ = false;
};

// The program's one value-list table.
ValueList &valueList();
