#pragma once
// The one record store of the program: an ordered set of typed columns and
// rows of text cells, as the grid text files keep them. Widget-free; the
// GridView shows it, the core computes over it.
#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/typedsum.h"

enum class ColumnKind { Text, Memo, PickList, CheckBox, Date, Number, Integer, Image };
enum class FooterKind { None, Count, Sum, Min, Max };
// How a column sorts. Default follows the kind: check boxes as booleans,
// dates as dates, numbers, integers and images numerically, the rest by
// character codes.
enum class SortKind { Default, Alphabetic, Numeric, Date, Boolean };

struct GridColumn {
    QString name;   // the column's component name, e.g. "NxTextColumn3"
    QString header; // header caption
    ColumnKind kind = ColumnKind::Text;
    FooterKind footer = FooterKind::None;
    int width = 80;
    bool visible = true;
    int position = -1; // display slot, 0 at the left; -1 = the column's own index
    Qt::Alignment alignment = Qt::AlignCenter;       // cell text
    Qt::Alignment headerAlignment = Qt::AlignCenter; // header caption
    bool editable = false;                           // in-place editing in the view
    QStringList pickItems;                           // pick-list columns
    SortKind sortKind = SortKind::Default;
    bool ascending = true; // the column's sort direction
    bool sorted = false;   // the grid is sorted by this column
    QString footerCaption; // shown before the footer value, e.g. "Max="
    QString defaultText;   // what a cell left empty in the view's input line takes

    SortKind effectiveSortKind() const;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QVector<GridColumn> columns = {}, QObject *parent = nullptr);
    ~GridModel() override;

    // Replaces the column set; drops every row.
    void setColumns(QVector<GridColumn> columns);

    int rows() const { return int(rows_.size()); }
    int columns() const { return int(columns_.size()); }
    const GridColumn &column(int col) const { return columns_.at(col); }
    // Direct access for layout changes (width, visibility, ...). Call
    // columnsChanged() afterwards so that views follow.
    GridColumn &column(int col) { return columns_[col]; }
    void columnsChanged();
    int columnByName(const QString &name) const; // -1 when none

    // Display order: the column shown at a slot, and every column's slot.
    int columnAtPosition(int position) const;
    void setColumnPosition(int col, int position); // moves the column, renumbers the others
    // Makes the positions a permutation of 0..columns()-1: slots in range
    // are kept (the first claim wins), -1 means the column's own index, and
    // out-of-range or repeated slots take the free slots left.
    void normalizePositions();

    // A count that moves with every change of the cells, the rows, their
    // order or the columns, loads included (not with a row shown or hidden):
    // what a reader worked out from the grid still holds while it stays.
    quint64 changes() const { return changes_; }

    QString cell(int row, int col) const;
    QStringView cellView(int row, int col) const; // valid until the row changes
    // The row as stored, for a writer that takes a row whole: its cells in
    // column order with one filler unit between neighbours, cell c ending at
    // ends[c] (`ends` has room for columns()). Empty when every cell is empty.
    // `lineSeparator`, when given, is set to the separator of the file line
    // the row is when the reader took it over as it stood (see
    // GridRowBuilder::appendPacked), else to 0.
    QStringView packedRow(int row, quint32 *ends, char16_t *lineSeparator = nullptr) const;
    // Every write emits changed(), even when the text stays the same. Check-box
    // cells store "True" or "False".
    void setCell(int row, int col, const QString &text);
    void setChecked(int row, int col, bool on);
    // Writes many cells of one column as one change: one dataChanged over the
    // rows touched and one changed() (when any cell was given), however many
    // cells. A cell whose text stays the same is left as it is.
    void setColumnCells(int col, const std::vector<std::pair<int, QString>> &cells);
    // Offers every cell of `cols` to `rewrite` (with its row and column), row
    // by row; a cell it gives a text for takes that text (a check-box cell
    // "True" or "False"), the text given being valid until the next call. A row is rewritten once
    // however many of its cells change, in place where each keeps its
    // length. One change: one dataChanged over the cells touched and one
    // changed() when any changed. Returns the number of cells changed.
    using CellRewrite =
        std::function<std::optional<QStringView>(int row, int col, QStringView text)>;
    int rewriteCells(std::span<const int> cols, const CellRewrite &rewrite);

    int addRow();
    void insertRow(int row);
    // Appends the rows as one insert and one changed() (imports): each
    // list holds a row's cells in column order, missing cells stay empty
    // and cells beyond the columns are ignored.
    void appendRows(const std::vector<QStringList> &rows);
    void deleteRow(int row);
    void clearRows();
    // Takes over every row of `from`, a grid of the same columns that a load
    // filled, and leaves it empty; the rows change hands, no cell is copied.
    // The rows shown before are released first. Like a load: one model
    // reset, and changed() when rows came.
    void takeRows(GridModel &from);
    // Appends every row of `from`, a grid of the same columns, and leaves it
    // empty; the rows change hands, no cell is copied. One insert and one
    // changed(), as appendRows. Throws std::bad_alloc before anything
    // changes when the room for the rows cannot be had.
    void appendRowsFrom(GridModel &from);
    // Moves a row so that it ends up at index `to` (rows between shift by
    // one). The records change order, so changed() is emitted.
    void moveRowTo(int from, int to);

    // Hidden rows stay in the grid, are saved and count in the footers.
    bool rowVisible(int row) const { return rows_.at(row).visible; }
    void setRowVisible(int row, bool visible);
    int visibleRowCount() const;

    // Typed reads through the format settings in force. A number or date
    // read from a cell is kept with the row until the cell is written, the
    // row goes or the format settings change, so every step that reads the
    // same cell again finds its value.
    std::optional<double> tryNumber(int row, int col) const; // empty or unreadable: nullopt
    double number(int row, int col) const;                   // empty or unreadable: 0
    std::optional<QDate> date(int row, int col) const;       // the date part; a time may follow
    std::optional<QDateTime> dateTime(int row, int col) const;
    // The date and the time of day apart (midnight when the cell shows no
    // time), as FormatSettings::parseDateAndTime reads them: no local
    // date-time is built.
    std::optional<std::pair<QDate, QTime>> dateAndTime(int row, int col) const;
    bool checked(int row, int col) const; // "1" or "true" in any case
    // Whether the cell holds a text; told by the value kept when the cell
    // was read as a number or a date, so a scan over read cells does not
    // touch the rows.
    bool filled(int row, int col) const;
    // The values of every row of a column at once, for a step that loops
    // over many rows: rows() slots read in one pass (the cells not read yet
    // are parsed, the rest taken as kept), each a number, or for a date the
    // julian day times the milliseconds of a day plus the time of day in
    // milliseconds, or NaN for an empty cell. Null when a filled cell of the
    // column does not read (or gives a value that cannot be kept): the
    // reader then goes row by row, as it must to report that cell. Valid
    // until the grid or the format settings change.
    const double *numberColumn(int col) const;
    const double *dayColumn(int col) const;
    static constexpr qint64 kMsecsPerDay = 86'400'000;
    // The date and time of day a kept date value stands for.
    static std::pair<QDate, QTime> keptDateAndTime(double value);
    // Several columns read in one pass over the rows, so that each row is
    // gone through once rather than once per column. Each one's `values`
    // are set as numberColumn or dayColumn give them; check boxes as 1 when
    // ticked, else 0 (never null). With `where`, only the rows it takes are
    // read and told: the values of the others mean nothing. It may look at
    // the row's values of the columns before it in `wanted`, read by then.
    enum class Kept { Number, Day, Checked };
    struct WholeColumn {
        int col = -1;
        Kept kind = Kept::Number;
        std::function<bool(int row)> where = {};
        const double *values = nullptr;
    };
    void wholeColumns(WholeColumn *wanted, int count) const;

    // Footers over all rows, hidden ones included. Empty and unreadable
    // cells are skipped; an empty grid gives 0. A sum is the decimal sum of
    // the cells (see TypedSum): amounts that cancel give 0.
    double footerValue(int col) const;
    QString footerText(int col) const; // the value as the shortest number text
    // A filled cell the footer of `col` had to leave out because it is no
    // number; empty when there is none.
    QString footerUnreadableText(int col) const;

    // Stable sort by the column's sort kind; marks the column as the sorted
    // one with the given direction. Cells do not change, so no changed().
    void sortByColumn(int col, bool ascending);
    int sortedColumn() const; // -1 when unsorted
    // Re-sorts by the sorted column, if any (after rows were added).
    void resort();

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void changed(); // every cell write, loads included (drives the dirty flag)
    void rowVisibilityChanged(int row);
    void layoutSettingsChanged(); // widths, visibility, positions, sort flags

private:
    friend class GridRowBuilder;

    // A row keeps its cells in one string, one filler unit apart, after a
    // prefix that holds each cell's end offset (two code units per cell).
    // A row written after a load owns its string; the rows of a load are raw
    // strings over shared blocks that live as long as those rows may, so a
    // load makes a few large allocations rather than one per row.
    struct Row {
        QString data;
        bool visible = true;
        char16_t lineSeparator = 0; // see packedRow; a row written since is built anew
    };
    static qsizetype rowUnits(int columns, const QStringView *cells, int count);
    static void fillRow(QChar *p, int columns, const QStringView *cells, int count);
    static Row makeRow(int columns, const QStringView *cells, int count);
    QChar *rowSpace(qsizetype units);     // room in the load blocks
    void dropRows(bool keepRoom = false); // every row and every block
    static QStringView rowCell(const Row &row, int columns, int col);
    // Rebuilds one row with `value` in `col`; `views` is scratch space. With
    // `chunks`, the new text is cut from the chunks' shared allocations.
    class RowChunks;
    void replaceCell(int row, int col, QStringView value, std::vector<QStringView> &views,
                     RowChunks *chunks = nullptr);

    void invalidateFooters() const;
    // Drops the cached footers when the format settings changed since they
    // were read: a cell read under the old ones may read otherwise now.
    void footersFollowFormat() const;
    mutable quint64 footerGeneration_ = 0;

    // The values read so far, by column (an empty column: none kept), one
    // slot per row, under the format settings of `typedGeneration_`. A slot
    // holds the value, or one of three NaN marks: not read yet, does not
    // read, empty.
    // A date slot holds the julian day times the milliseconds of a day plus
    // the time of day in milliseconds.
    // Beside each column, the rows from the top whose slots all hold a
    // value or the empty mark: a slot turns into another mark only by a
    // write, an insert, a move or a new column, which shorten it.
    struct TypedValues {
        std::vector<std::vector<double>> columns;
        std::vector<size_t> complete;
        void shorten(size_t col, size_t rows) {
            if (col < complete.size())
                complete[col] = std::min(complete[col], rows);
        }
    };
    mutable TypedValues numbers_, days_, checks_; // checks_: only read whole
    TypedValues &kept(Kept kind) const;
    mutable quint64 typedGeneration_ = 0;
    double *typedSlot(TypedValues &values, int row, int col) const; // nullptr: out of range
    // Reads a cell into its slot (when its value can be kept) and returns it.
    std::optional<double> readNumberSlot(double &slot, int row, int col) const;
    std::optional<std::pair<QDate, QTime>> readDaySlot(double &slot, int row, int col) const;
    void computeFooter(int col, const double *values) const; // values: null to read row by row
    void typedDrop() const;                                  // every value
    void typedForget(int row, int col);                      // after a write
    void typedInsert(int row);
    void typedErase(int row);
    // What a cell holds before anything is written: "False" for check
    // boxes, "0" for integer and image cells, else the empty text.
    QStringView emptyValue(int col) const;
    void makeDefaultRow();
    QString normalized(int col, const QString &text) const;

    QVector<GridColumn> columns_;
    std::vector<Row> rows_;
    quint64 changes_ = 0;
    mutable std::vector<std::optional<double>> footerCache_;
    // Beside each cached footer: its readable cells and one unreadable text.
    mutable std::vector<int> footerReadable_;
    mutable std::vector<QString> footerUnreadable_;
    mutable std::vector<TypedSum> footerSums_; // of a sum footer: its terms so far
    void footerAfterWrite(int col, QStringView before, QStringView after) const;
    Row defaultRow_;
    bool hasDefaults_ = false;
    struct FreeBlock {
        void operator()(char16_t *p) const;
    };
    std::vector<std::unique_ptr<char16_t[], FreeBlock>> blocks_;
    char16_t *blockNext_ = nullptr;
    qsizetype blockLeft_ = 0;  // units free in the last block
    qsizetype blockHint_ = 0;  // units the rest of the load is expected to need
    qsizetype blockUnits_ = 0; // units handed out since the blocks were dropped
};

// Builds rows from raw text for the file reader, without a signal per cell.
class GridRowBuilder {
public:
    explicit GridRowBuilder(GridModel &grid);
    ~GridRowBuilder(); // ends the load: model reset, one changed() when a cell was written
    // Appends a row from the cells given (fewer than the columns: the rest empty).
    void appendRow(const QStringView *cells, int count);
    // Appends a row whose cells stand in `text` with one filler unit between
    // neighbours (a separator, say), cell c ending at ends[c]; check-box
    // cells must already read "True" or "False". A `lineSeparator` other
    // than 0 tells that the text is a file's line as it stands, with that
    // separator as the fillers, and that no cell holds a quote, "|", a line
    // break or the separator (see GridModel::packedRow).
    void appendPacked(const char16_t *text, const quint32 *ends, int count,
                      char16_t lineSeparator = 0);
    // Sizes the row table, and the text blocks from the rows so far.
    void reserve(qsizetype rows);
    // Drops the rows built so far (a reader that hands its rows on in
    // batches); the load goes on.
    void clear();

private:
    void appendViews(const QStringView *cells); // one view per column
    GridModel &grid_;
    bool wrote_ = false;
};
