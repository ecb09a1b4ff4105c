#include "grid/gridmodel.h"

#include "base/formatsettings.h"
#include "platform/memory.h"

#include <QTime>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <numeric>
#include <utility>

namespace {

constexpr int kEndUnits = 2; // code units per stored cell end (32 bits)

inline quint32 readEnd(const QChar *p, int col) {
    return quint32(p[col * kEndUnits].unicode()) |
           (quint32(p[col * kEndUnits + 1].unicode()) << 16);
}

inline void writeEnd(QChar *p, int col, quint32 end) {
    p[col * kEndUnits] = QChar(char16_t(end & 0xFFFF));
    p[col * kEndUnits + 1] = QChar(char16_t(end >> 16));
}

// The two marks of a typed slot: quiet NaNs no parse gives.
constexpr quint64 kUnreadBits = 0x7FF8'0000'0000'0A11ull;
constexpr quint64 kNoValueBits = 0x7FF8'0000'0000'0B22ull;
const double kUnread = std::bit_cast<double>(kUnreadBits);
const double kNoValue = std::bit_cast<double>(kNoValueBits);
constexpr quint64 kEmptyBits = 0x7FF8'0000'0000'0C33ull;
const double kEmpty = std::bit_cast<double>(kEmptyBits);

inline quint64 bitsOf(double v) {
    return std::bit_cast<quint64>(v);
}

bool isCheckedText(QStringView text) {
    // A check-box cell holds "True" or "False"; other columns may hold anything.
    if (text == u"True")
        return true;
    if (text == u"False")
        return false;
    return text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
}

} // namespace

SortKind GridColumn::effectiveSortKind() const {
    if (sortKind != SortKind::Default)
        return sortKind;
    switch (kind) {
    case ColumnKind::CheckBox:
        return SortKind::Boolean;
    case ColumnKind::Date:
        return SortKind::Date;
    case ColumnKind::Number:
    case ColumnKind::Integer:
    case ColumnKind::Image:
        return SortKind::Numeric;
    default:
        return SortKind::Alphabetic;
    }
}

GridModel::GridModel(QVector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {
    normalizePositions();
    footerCache_.assign(columns_.size(), std::nullopt);
    makeDefaultRow();
}

GridModel::~GridModel() = default;

void GridModel::setColumns(QVector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    dropRows();
    normalizePositions();
    footerCache_.assign(columns_.size(), std::nullopt);
    makeDefaultRow();
    endResetModel();
    emit layoutSettingsChanged();
}

QStringView GridModel::emptyValue(int col) const {
    switch (columns_[col].kind) {
    case ColumnKind::CheckBox:
        return u"False";
    case ColumnKind::Integer:
    case ColumnKind::Image:
        return u"0";
    default:
        return {};
    }
}

void GridModel::makeDefaultRow() {
    QVarLengthArray<QStringView, 64> views;
    hasDefaults_ = false;
    for (int c = 0; c < columns(); ++c) {
        views.append(emptyValue(c));
        hasDefaults_ = hasDefaults_ || !views.last().isEmpty();
    }
    defaultRow_ = makeRow(columns(), views.data(), columns());
}

void GridModel::columnsChanged() {
    ++changes_;
    if (!columns_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, columns() - 1);
    emit layoutSettingsChanged();
}

int GridModel::columnByName(const QString &name) const {
    for (int c = 0; c < columns(); ++c)
        if (columns_[c].name == name)
            return c;
    return -1;
}

int GridModel::columnAtPosition(int position) const {
    for (int c = 0; c < columns(); ++c)
        if (columns_[c].position == position)
            return c;
    return -1;
}

void GridModel::normalizePositions() {
    const int n = columns();
    // Slots given in range go first, the first column to claim a slot keeps
    // it; then every other column takes its own index when that is free;
    // the rest fill the free slots from the left, in index order.
    std::vector<int> slotOf(size_t(n), -1);
    std::vector<bool> taken(size_t(n), false);
    for (int c = 0; c < n; ++c) {
        const int p = columns_[c].position;
        if (p >= 0 && p < n && !taken[size_t(p)]) {
            taken[size_t(p)] = true;
            slotOf[size_t(c)] = p;
        }
    }
    for (int c = 0; c < n; ++c) {
        if (slotOf[size_t(c)] < 0 && columns_[c].position < 0 && !taken[size_t(c)]) {
            taken[size_t(c)] = true;
            slotOf[size_t(c)] = c;
        }
    }
    int free = 0;
    for (int c = 0; c < n; ++c) {
        if (slotOf[size_t(c)] >= 0)
            continue;
        while (taken[size_t(free)])
            ++free;
        taken[size_t(free)] = true;
        slotOf[size_t(c)] = free;
    }
    for (int c = 0; c < n; ++c)
        columns_[c].position = slotOf[size_t(c)];
}

void GridModel::setColumnPosition(int col, int position) {
    const int n = columns();
    if (col < 0 || col >= n)
        return;
    position = std::clamp(position, 0, n - 1);
    normalizePositions(); // slots set by hand through column() may not form a permutation
    std::vector<int> order(n);
    for (int c = 0; c < n; ++c)
        order[columns_[c].position] = c;
    order.erase(std::find(order.begin(), order.end(), col));
    order.insert(order.begin() + position, col);
    for (int slot = 0; slot < n; ++slot)
        columns_[order[slot]].position = slot;
    columnsChanged();
}

// A row's text holds its cells in column order with one filler unit between
// neighbours, so that a line read from a file can be taken over with its
// separators in one copy. Rows of a load live in shared blocks (see
// rowSpace); any other row owns its text.
qsizetype GridModel::rowUnits(int columns, const QStringView *cells, int count) {
    qsizetype text = 0;
    for (int c = 0; c < count; ++c)
        text += cells[c].size();
    return text == 0 ? 0 : qsizetype(columns) * kEndUnits + text + columns - 1;
}

void GridModel::fillRow(QChar *p, int columns, const QStringView *cells, int count) {
    QChar *out = p + qsizetype(columns) * kEndUnits;
    quint32 end = 0;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            out[end++] = u' ';
        if (c < count && !cells[c].isEmpty()) {
            std::memcpy(static_cast<void *>(out + end), cells[c].data(),
                        size_t(cells[c].size()) * sizeof(QChar));
            end += quint32(cells[c].size());
        }
        writeEnd(p, c, end);
    }
}

GridModel::Row GridModel::makeRow(int columns, const QStringView *cells, int count) {
    Row row;
    const qsizetype units = rowUnits(columns, cells, count);
    if (units == 0)
        return row; // an empty data string stands for a row of empty cells
    row.data = QString(units, Qt::Uninitialized);
    fillRow(row.data.data(), columns, cells, count);
    return row;
}

void GridModel::FreeBlock::operator()(char16_t *p) const {
    std::free(p);
}

namespace {
// A block for the rows of a load, left uninitialised. A large one is aligned
// to and asks for huge pages: a load writes it once from end to end, and a
// fault per 4 KiB page would cost more than the copy into it.
char16_t *newBlock(qsizetype units) {
    constexpr size_t kHuge = platform::HugePageBytes;
    const size_t bytes = size_t(units) * sizeof(char16_t);
    platform::ensureRoomFor(bytes);
    void *p = nullptr;
    if (bytes >= kHuge) {
        const size_t whole = (bytes + kHuge - 1) / kHuge * kHuge;
        p = std::aligned_alloc(kHuge, whole);
        if (p)
            platform::adviseHugePages(p, whole);
    } else {
        p = std::malloc(bytes);
    }
    if (!p)
        throw std::bad_alloc();
    return static_cast<char16_t *>(p);
}
} // namespace

QChar *GridModel::rowSpace(qsizetype units) {
    if (units > blockLeft_) {
        // Blocks follow the rows still expected, within bounds that keep
        // both the number of blocks and the unused tail small.
        constexpr qsizetype kDefault = qsizetype(32) * 1024;
        constexpr qsizetype kMax = qsizetype(1) << 20;
        const qsizetype size =
            std::max(units, blockHint_ > 0 ? std::min(blockHint_, kMax) : kDefault);
        blocks_.emplace_back(newBlock(size));
        blockNext_ = blocks_.back().get();
        blockLeft_ = size;
    }
    char16_t *p = blockNext_;
    blockNext_ += units;
    blockLeft_ -= units;
    blockHint_ -= units;
    blockUnits_ += units;
    return reinterpret_cast<QChar *>(p);
}

void GridModel::dropRows(bool keepRoom) {
    ++changes_;
    typedDrop();
    rows_.clear();
    if (!keepRoom)
        rows_.shrink_to_fit();
    blocks_.clear();
    blockNext_ = nullptr;
    blockLeft_ = 0;
    blockHint_ = 0;
    blockUnits_ = 0;
}

QStringView GridModel::rowCell(const Row &row, int columns, int col) {
    if (row.data.isEmpty())
        return {};
    const QChar *p = row.data.constData();
    const quint32 begin = col == 0 ? 0 : readEnd(p, col - 1) + 1;
    const quint32 end = readEnd(p, col);
    return QStringView(p + qsizetype(columns) * kEndUnits + begin, qsizetype(end - begin));
}

QStringView GridModel::cellView(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= columns())
        return {};
    return rowCell(rows_[size_t(row)], columns(), col);
}

QStringView GridModel::packedRow(int row, quint32 *ends, char16_t *lineSeparator) const {
    const Row &r = rows_.at(size_t(row));
    if (lineSeparator)
        *lineSeparator = r.data.isEmpty() ? 0 : r.lineSeparator;
    if (r.data.isEmpty())
        return {};
    const QChar *p = r.data.constData();
    const int n = columns();
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        std::memcpy(ends, p, size_t(n) * sizeof(quint32)); // low unit first, as stored
    else
        for (int c = 0; c < n; ++c)
            ends[c] = readEnd(p, c);
    return QStringView(p + qsizetype(n) * kEndUnits, qsizetype(ends[n - 1]));
}

QString GridModel::cell(int row, int col) const {
    return cellView(row, col).toString();
}

QString GridModel::normalized(int col, const QString &text) const {
    if (columns_[col].kind == ColumnKind::CheckBox)
        return isCheckedText(text) ? QStringLiteral("True") : QStringLiteral("False");
    return text;
}

// Rows rewritten together (a recomputed column, say) take their texts from
// shared chunks rather than one allocation per row. Each row holds a
// reference to its chunk, so a chunk is freed when the last row in it is
// rewritten or dropped. Chunks start small, so that a write of a few rows
// keeps little alive, and grow while the write goes on; the largest ask for
// huge pages, as a write over a long history fills them from end to end.
class GridModel::RowChunks {
public:
    QString take(qsizetype units) {
        if (units > left_) {
            constexpr qsizetype kFirst = qsizetype(8) * 1024;
            constexpr qsizetype kLargest = qsizetype(2) << 20; // 4 MiB
            next_ = next_ == 0 ? kFirst : std::min(next_ * 2, kLargest);
            const qsizetype size = std::max(units, next_);
            platform::ensureRoomFor(size_t(size) * sizeof(char16_t));
            QArrayDataPointer<char16_t> fresh(QTypedArrayData<char16_t>::allocate(size), 0);
            if (!fresh.data())
                throw std::bad_alloc();
            if (size >= kLargest)
                platform::adviseHugePages(fresh.data(), size_t(size) * sizeof(char16_t));
            chunk_ = std::move(fresh);
            left_ = size;
        }
        QArrayDataPointer<char16_t> part(chunk_); // one more reference to the chunk
        part.size = units;
        chunk_.ptr += units;
        left_ -= units;
        return QString(std::move(part));
    }

private:
    QArrayDataPointer<char16_t> chunk_; // its ptr is the first free unit
    qsizetype left_ = 0;
    qsizetype next_ = 0; // units of the next chunk
};

void GridModel::replaceCell(int row, int col, QStringView value, std::vector<QStringView> &views,
                            RowChunks *chunks) {
    const int n = columns();
    Row &r = rows_[size_t(row)];
    views.resize(size_t(n));
    for (int c = 0; c < n; ++c)
        views[size_t(c)] = c == col ? value : rowCell(r, n, c);
    Row fresh;
    if (!chunks) {
        fresh = makeRow(n, views.data(), n);
    } else if (const qsizetype units = rowUnits(n, views.data(), n)) {
        fresh.data = chunks->take(units);
        // The text is filled before the row is replaced: the views may
        // point into the row's old text.
        fillRow(const_cast<QChar *>(fresh.data.constData()), n, views.data(), n);
    }
    fresh.visible = r.visible;
    r = std::move(fresh);
    ++changes_;
    typedForget(row, col);
}

void GridModel::setCell(int row, int col, const QString &text) {
    if (row < 0 || row >= rows() || col < 0 || col >= columns())
        return;
    const QString value = normalized(col, text);
    const QString before = cell(row, col);
    std::vector<QStringView> views;
    replaceCell(row, col, value, views);
    footerAfterWrite(col, before, value); // the other columns' footers still hold
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
    emit changed();
}

void GridModel::setColumnCells(int col, const std::vector<std::pair<int, QString>> &cells) {
    if (col < 0 || col >= columns())
        return;
    int first = rows(), last = -1;
    bool any = false;
    std::vector<QStringView> views;
    RowChunks chunks;
    for (const auto &[row, text] : cells) {
        if (row < 0 || row >= rows())
            continue;
        any = true;
        const QString value = normalized(col, text);
        if (cellView(row, col) == value)
            continue;
        replaceCell(row, col, value, views, &chunks);
        first = std::min(first, row);
        last = std::max(last, row);
    }
    if (!any)
        return;
    if (last >= 0) {
        footerCache_[size_t(col)].reset();
        emit dataChanged(index(first, col), index(last, col));
    }
    emit changed();
}

namespace {

// Writes the `size` units of `text` over those of `cell` where they differ;
// false when none did. A file line taken over as it stands (its separator
// in `lineSeparator`) stays one only while its cells need no encoding: a
// quote, "|", a line break or the separator written into it clears it.
bool writeOver(char16_t *cell, const char16_t *text, qsizetype size, char16_t &lineSeparator) {
    constexpr quint64 kFixed = (quint64(1) << '"') | (quint64(1) << '\r') | (quint64(1) << '\n');
    bool differs = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        if (c == cell[i])
            continue;
        differs = true;
        cell[i] = c;
        if ((c < 64 && (kFixed >> c) & 1) || c == u'|' || c == lineSeparator)
            lineSeparator = 0;
    }
    return differs;
}

} // namespace

int GridModel::rewriteCells(std::span<const int> cols, const CellRewrite &rewrite) {
    const int n = columns();
    int rewritten = 0;
    int firstRow = rows(), lastRow = -1, firstCol = n, lastCol = -1;
    std::vector<char> touched(size_t(n), 0);
    // The texts of a row whose cells change length, until it is rebuilt.
    std::vector<char16_t> pending;
    struct PendingCell {
        int col;
        size_t at, size;
    };
    std::vector<PendingCell> pendingCells;
    std::vector<QStringView> views;
    RowChunks chunks;
    QVarLengthArray<int, 16> valid;
    std::vector<char> checkBox(size_t(n), 0);
    for (const int col : cols)
        if (col >= 0 && col < n) {
            valid.append(col);
            checkBox[size_t(col)] = std::as_const(columns_)[col].kind == ColumnKind::CheckBox;
        }
    for (int row = 0; row < rows(); ++row) {
        Row &r = rows_[size_t(row)];
        // A row of a load lies in the grid's own blocks, and a row written
        // since owns its text unless it still shares it: either can be
        // written where it stands.
        const bool inPlace = r.data.size() > 0 && (r.data.data_ptr().d_ptr() == nullptr ||
                                                   r.data.isDetached());
        pending.clear();
        pendingCells.clear();
        bool rowChanged = false;
        const QChar *const cells = r.data.constData() + qsizetype(n) * kEndUnits;
        for (const int col : valid) {
            QStringView before;
            if (!r.data.isEmpty()) {
                const quint32 begin = col == 0 ? 0 : readEnd(r.data.constData(), col - 1) + 1;
                before = QStringView(cells + begin,
                                     qsizetype(readEnd(r.data.constData(), col) - begin));
            }
            auto text = rewrite(row, col, before);
            if (!text)
                continue;
            if (checkBox[size_t(col)])
                text = isCheckedText(*text) ? QStringView(u"True") : QStringView(u"False");
            if (inPlace && text->size() == before.size()) {
                if (!writeOver(const_cast<char16_t *>(before.utf16()), text->utf16(),
                               before.size(), r.lineSeparator))
                    continue; // the same text
            } else if (text->size() == before.size() && *text == before) {
                continue;
            } else {
                pendingCells.push_back({col, pending.size(), size_t(text->size())});
                pending.insert(pending.end(), text->utf16(), text->utf16() + text->size());
            }
            // A value read from a cell is kept only where values were read.
            if (!numbers_.columns.empty() || !days_.columns.empty() || !checks_.columns.empty())
                typedForget(row, col);
            touched[size_t(col)] = 1;
            firstCol = std::min(firstCol, col);
            lastCol = std::max(lastCol, col);
            rowChanged = true;
            ++rewritten;
        }
        if (!pendingCells.empty()) {
            views.resize(size_t(n));
            for (int c = 0; c < n; ++c)
                views[size_t(c)] = rowCell(r, n, c);
            for (const PendingCell &c : pendingCells)
                views[size_t(c.col)] = QStringView(pending.data() + c.at, qsizetype(c.size));
            Row fresh;
            if (const qsizetype units = rowUnits(n, views.data(), n)) {
                fresh.data = chunks.take(units);
                fillRow(const_cast<QChar *>(fresh.data.constData()), n, views.data(), n);
            }
            fresh.visible = r.visible;
            r = std::move(fresh);
        }
        if (rowChanged) {
            firstRow = std::min(firstRow, row);
            lastRow = row;
        }
    }
    if (rewritten == 0)
        return 0;
    ++changes_;
    for (int c = 0; c < n; ++c)
        if (touched[size_t(c)])
            footerCache_[size_t(c)].reset();
    emit dataChanged(index(firstRow, firstCol), index(lastRow, lastCol));
    emit changed();
    return rewritten;
}

void GridModel::setChecked(int row, int col, bool on) {
    setCell(row, col, on ? QStringLiteral("True") : QStringLiteral("False"));
}

int GridModel::addRow() {
    insertRow(rows());
    return rows() - 1;
}

void GridModel::insertRow(int row) {
    row = std::clamp(row, 0, rows());
    beginInsertRows({}, row, row);
    ++changes_;
    rows_.insert(rows_.begin() + row, defaultRow_);
    typedInsert(row);
    endInsertRows();
    // An empty cell counts in no footer but the row count.
    for (int c = 0; c < columns(); ++c)
        if (columns_[c].footer == FooterKind::Count || !emptyValue(c).isEmpty())
            footerCache_[size_t(c)].reset();
}

void GridModel::appendRows(const std::vector<QStringList> &rows) {
    if (rows.empty())
        return;
    const int first = this->rows();
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    ++changes_;
    rows_.reserve(rows_.size() + rows.size());
    std::vector<QString> texts(static_cast<size_t>(columns()));
    std::vector<QStringView> views(static_cast<size_t>(columns()));
    for (const QStringList &cells : rows) {
        for (int c = 0; c < columns(); ++c) {
            if (c < cells.size()) {
                texts[size_t(c)] = normalized(c, cells[c]);
                views[size_t(c)] = texts[size_t(c)];
            } else {
                views[size_t(c)] = emptyValue(c);
            }
        }
        rows_.push_back(makeRow(columns(), views.data(), columns()));
    }
    // The new rows have not been read yet; the values of the others stay.
    for (TypedValues *values : {&numbers_, &days_, &checks_})
        for (auto &column : values->columns)
            if (!column.empty())
                column.resize(rows_.size(), kUnread);
    endInsertRows();
    invalidateFooters();
    emit changed();
}

void GridModel::deleteRow(int row) {
    if (row < 0 || row >= rows())
        return;
    beginRemoveRows({}, row, row);
    ++changes_;
    rows_.erase(rows_.begin() + row);
    typedErase(row);
    endRemoveRows();
    invalidateFooters();
}

void GridModel::moveRowTo(int from, int to) {
    if (from < 0 || from >= rows() || to < 0 || to >= rows() || from == to)
        return;
    // The view's destination is the index before which the row goes.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    ++changes_;
    Row moved = std::move(rows_[size_t(from)]);
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(moved));
    for (TypedValues *values : {&numbers_, &days_, &checks_})
        for (size_t c = 0; c < values->columns.size(); ++c) {
            auto &column = values->columns[c];
            if (column.empty())
                continue;
            values->shorten(c, size_t(std::min(from, to)));
            if (from < to)
                std::rotate(column.begin() + from, column.begin() + from + 1,
                            column.begin() + to + 1);
            else
                std::rotate(column.begin() + to, column.begin() + from, column.begin() + from + 1);
        }
    endMoveRows();
    emit changed();
}

void GridModel::clearRows() {
    beginResetModel();
    dropRows();
    endResetModel();
    invalidateFooters();
}

void GridModel::takeRows(GridModel &from) {
    Q_ASSERT(from.columns() == columns());
    if (&from == this)
        return;
    beginResetModel();
    dropRows();
    from.beginResetModel();
    rows_ = std::move(from.rows_);
    blocks_ = std::move(from.blocks_);
    blockNext_ = std::exchange(from.blockNext_, nullptr);
    blockLeft_ = std::exchange(from.blockLeft_, 0);
    blockHint_ = std::exchange(from.blockHint_, 0);
    blockUnits_ = std::exchange(from.blockUnits_, 0);
    ++changes_;
    from.dropRows();
    from.invalidateFooters();
    from.endResetModel();
    invalidateFooters();
    endResetModel();
    if (!rows_.empty())
        emit changed();
}

void GridModel::appendRowsFrom(GridModel &from) {
    Q_ASSERT(from.columns() == columns());
    if (&from == this || from.rows_.empty())
        return;
    const size_t first = rows_.size();
    const size_t total = first + from.rows_.size();
    // Everything the rows need is had first, so that a failure changes
    // nothing. The row table with room enough is kept, so that a long
    // table is not copied beside itself.
    const bool intoFrom = total > rows_.capacity() && total <= from.rows_.capacity();
    if (total > rows_.capacity() && !intoFrom) {
        platform::ensureRoomFor(total * sizeof(Row));
        rows_.reserve(total);
    }
    blocks_.reserve(blocks_.size() + from.blocks_.size());
    for (TypedValues *values : {&numbers_, &days_, &checks_})
        for (auto &column : values->columns)
            if (!column.empty())
                column.reserve(total);
    beginInsertRows({}, int(first), int(total) - 1);
    ++changes_;
    if (intoFrom) {
        from.rows_.insert(from.rows_.begin(), std::make_move_iterator(rows_.begin()),
                          std::make_move_iterator(rows_.end()));
        rows_.swap(from.rows_);
        from.rows_.clear();
    } else {
        std::move(from.rows_.begin(), from.rows_.end(), std::back_inserter(rows_));
    }
    std::move(from.blocks_.begin(), from.blocks_.end(), std::back_inserter(blocks_));
    from.blocks_.clear(); // the blocks live on here; `from` keeps no pointer into them
    from.beginResetModel();
    from.dropRows();
    from.invalidateFooters();
    from.endResetModel();
    // The new rows have not been read yet; the values of the others stay.
    for (TypedValues *values : {&numbers_, &days_, &checks_})
        for (auto &column : values->columns)
            if (!column.empty())
                column.resize(total, kUnread);
    endInsertRows();
    invalidateFooters();
    emit changed();
}

void GridModel::setRowVisible(int row, bool visible) {
    if (row < 0 || row >= rows() || rows_[size_t(row)].visible == visible)
        return;
    rows_[size_t(row)].visible = visible;
    emit rowVisibilityChanged(row);
}

int GridModel::visibleRowCount() const {
    return int(std::count_if(rows_.begin(), rows_.end(), [](const Row &r) { return r.visible; }));
}

double *GridModel::typedSlot(TypedValues &values, int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= columns())
        return nullptr;
    const quint64 generation = formatSettings().generation();
    if (generation != typedGeneration_) {
        typedDrop();
        typedGeneration_ = generation;
    }
    if (values.columns.empty()) {
        values.columns.resize(size_t(columns()));
        values.complete.assign(size_t(columns()), 0);
    }
    std::vector<double> &column = values.columns[size_t(col)];
    if (column.size() != rows_.size()) {
        column.assign(rows_.size(), kUnread);
        values.complete[size_t(col)] = 0;
    }
    return &column[size_t(row)];
}

void GridModel::typedDrop() const {
    for (TypedValues *values : {&numbers_, &days_, &checks_}) {
        values->columns.clear();
        values->complete.clear();
    }
}

void GridModel::typedForget(int row, int col) {
    for (TypedValues *values : {&numbers_, &days_, &checks_})
        if (size_t(col) < values->columns.size() &&
            size_t(row) < values->columns[size_t(col)].size()) {
            values->columns[size_t(col)][size_t(row)] = kUnread;
            values->shorten(size_t(col), size_t(row));
        }
}

void GridModel::typedInsert(int row) {
    for (TypedValues *values : {&numbers_, &days_, &checks_})
        for (size_t c = 0; c < values->columns.size(); ++c)
            if (auto &column = values->columns[c]; !column.empty()) {
                column.insert(column.begin() + row, kUnread);
                values->shorten(c, size_t(row));
            }
}

void GridModel::typedErase(int row) {
    for (TypedValues *values : {&numbers_, &days_, &checks_})
        for (size_t c = 0; c < values->columns.size(); ++c)
            if (auto &column = values->columns[c]; !column.empty()) {
                column.erase(column.begin() + row);
                if (size_t(row) < values->complete[c])
                    --values->complete[c];
            }
}

std::optional<double> GridModel::readNumberSlot(double &slot, int row, int col) const {
    const QStringView text = cellView(row, col);
    const auto v = formatSettings().parseNumber(text);
    if (!v || !std::isnan(*v))
        slot = v ? *v : text.isEmpty() ? kEmpty : kNoValue;
    return v;
}

std::optional<std::pair<QDate, QTime>> GridModel::readDaySlot(double &slot, int row,
                                                              int col) const {
    const QStringView text = cellView(row, col);
    const auto dt = formatSettings().parseDateAndTime(text);
    // Kept while the day and time fit a double exactly (years before about
    // 280,000); a day before the julian epoch is read every time.
    constexpr qint64 maxExact = qint64(1) << 53;
    if (!dt) {
        slot = text.isEmpty() ? kEmpty : kNoValue;
    } else if (const qint64 day = dt->first.toJulianDay();
               day >= 0 && day < maxExact / kMsecsPerDay - 1) {
        slot = double(day * kMsecsPerDay + dt->second.msecsSinceStartOfDay());
    }
    return dt;
}

GridModel::TypedValues &GridModel::kept(Kept kind) const {
    return kind == Kept::Number ? numbers_ : kind == Kept::Day ? days_ : checks_;
}

void GridModel::wholeColumns(WholeColumn *wanted, int count) const {
    const size_t n = rows_.size();
    static const double none = 0;
    for (int i = 0; i < count; ++i) {
        WholeColumn &w = wanted[i];
        w.values = nullptr;
        if (w.col < 0 || w.col >= columns())
            continue;
        if (n == 0)
            w.values = &none;
        else
            typedSlot(kept(w.kind), 0, w.col); // sizes the column
    }
    if (n == 0)
        return;
    // Each column from the first row not known to hold a value or the empty
    // mark, until a slot it reads holds another mark. The first row after
    // that start whose slot holds another mark is where it ends now.
    auto odd = [](double slot) {
        return bitsOf(slot) == kUnreadBits || bitsOf(slot) == kNoValueBits;
    };
    struct Pass {
        WholeColumn *wanted;
        double *kept;
        size_t *complete;
        size_t start, gap;
        bool reading;
    };
    QVarLengthArray<Pass, 8> passes;
    size_t from = n;
    for (int i = 0; i < count; ++i) {
        WholeColumn &w = wanted[i];
        if (w.col < 0 || w.col >= columns())
            continue;
        TypedValues &values = kept(w.kind);
        size_t &complete = values.complete[size_t(w.col)];
        passes.append({&w, values.columns[size_t(w.col)].data(), &complete, complete, n, true});
        w.values = passes.back().kept; // for the `where` of the columns after it
        from = std::min(from, complete);
    }
    int reading = int(passes.size());
    for (size_t r = from; r < n && reading > 0; ++r) {
        for (Pass &p : passes) {
            if (!p.reading || r < p.start)
                continue;
            double &slot = p.kept[r];
            // A value or the empty mark is right whether the row is needed or not.
            if (!odd(slot))
                continue;
            if (p.wanted->where && !p.wanted->where(int(r))) {
                p.gap = std::min(p.gap, r);
                continue;
            }
            if (bitsOf(slot) == kUnreadBits) {
                const int row = int(r), col = p.wanted->col;
                switch (p.wanted->kind) {
                case Kept::Number:
                    readNumberSlot(slot, row, col);
                    break;
                case Kept::Day:
                    readDaySlot(slot, row, col);
                    break;
                case Kept::Checked:
                    slot = checked(row, col) ? 1.0 : 0.0;
                }
            }
            if (odd(slot)) {
                *p.complete = std::min(p.gap, r);
                p.reading = false;
                --reading;
            }
        }
    }
    for (Pass &p : passes) {
        if (p.reading)
            *p.complete = p.gap;
        else
            p.wanted->values = nullptr;
    }
}

const double *GridModel::numberColumn(int col) const {
    WholeColumn w{col, Kept::Number};
    wholeColumns(&w, 1);
    return w.values;
}

const double *GridModel::dayColumn(int col) const {
    WholeColumn w{col, Kept::Day};
    wholeColumns(&w, 1);
    return w.values;
}

std::optional<double> GridModel::tryNumber(int row, int col) const {
    double *slot = typedSlot(numbers_, row, col);
    if (!slot)
        return formatSettings().parseNumber(cellView(row, col));
    if (bitsOf(*slot) == kUnreadBits)
        return readNumberSlot(*slot, row, col);
    if (bitsOf(*slot) == kNoValueBits || bitsOf(*slot) == kEmptyBits)
        return std::nullopt;
    return *slot;
}

double GridModel::number(int row, int col) const {
    return tryNumber(row, col).value_or(0.0);
}

std::optional<QDateTime> GridModel::dateTime(int row, int col) const {
    if (const auto dt = dateAndTime(row, col))
        return QDateTime(dt->first, dt->second);
    return std::nullopt;
}

std::optional<QDate> GridModel::date(int row, int col) const {
    if (const auto dt = dateAndTime(row, col))
        return dt->first;
    return std::nullopt;
}

std::optional<std::pair<QDate, QTime>> GridModel::dateAndTime(int row, int col) const {
    double *slot = typedSlot(days_, row, col);
    if (!slot)
        return formatSettings().parseDateAndTime(cellView(row, col));
    if (bitsOf(*slot) == kUnreadBits)
        return readDaySlot(*slot, row, col);
    if (bitsOf(*slot) == kNoValueBits || bitsOf(*slot) == kEmptyBits)
        return std::nullopt;
    return keptDateAndTime(*slot);
}

std::pair<QDate, QTime> GridModel::keptDateAndTime(double value) {
    const qint64 v = qint64(value);
    return {QDate::fromJulianDay(v / kMsecsPerDay),
            QTime::fromMSecsSinceStartOfDay(int(v % kMsecsPerDay))};
}

bool GridModel::filled(int row, int col) const {
    if (typedGeneration_ == formatSettings().generation() && row >= 0 && row < rows())
        for (const TypedValues *values : {&numbers_, &days_}) {
            if (size_t(col) >= values->columns.size())
                continue;
            const std::vector<double> &column = values->columns[size_t(col)];
            if (column.size() != rows_.size() || bitsOf(column[size_t(row)]) == kUnreadBits)
                continue;
            return bitsOf(column[size_t(row)]) != kEmptyBits;
        }
    return !cellView(row, col).isEmpty();
}

bool GridModel::checked(int row, int col) const {
    return isCheckedText(cellView(row, col));
}

void GridModel::invalidateFooters() const {
    for (auto &f : footerCache_)
        f.reset();
}

void GridModel::footersFollowFormat() const {
    const quint64 generation = formatSettings().generation();
    if (generation != footerGeneration_) {
        invalidateFooters();
        footerGeneration_ = generation;
    }
}

double GridModel::footerValue(int col) const {
    if (col < 0 || col >= columns())
        return 0.0;
    footersFollowFormat();
    auto &cached = footerCache_[size_t(col)];
    if (cached)
        return *cached;
    // Every footer not known yet is read in the same pass over the rows:
    // the footer row shows them all.
    QVarLengthArray<WholeColumn, 16> wanted;
    for (int c = 0; c < columns(); ++c) {
        const FooterKind kind = columns_[c].footer;
        if (!footerCache_[size_t(c)] && kind != FooterKind::None && kind != FooterKind::Count)
            wanted.append({c, Kept::Number});
    }
    wholeColumns(wanted.data(), int(wanted.size()));
    for (const WholeColumn &w : wanted)
        if (w.values || w.col == col)
            computeFooter(w.col, w.values);
    if (!cached)
        computeFooter(col, nullptr); // a count
    return *cached;
}

void GridModel::computeFooter(int col, const double *values) const {
    double value = 0.0;
    TypedSum sum;
    int readable = 0;
    QString unreadable;
    const FooterKind kind = columns_[col].footer;
    if (kind == FooterKind::Count) {
        value = rows();
    } else if (kind != FooterKind::None) {
        auto add = [&](double v) {
            if (kind == FooterKind::Sum)
                sum.add(v);
            else if (readable == 0)
                value = v;
            else if (kind == FooterKind::Min)
                value = std::min(value, v);
            else
                value = std::max(value, v);
            ++readable;
        };
        if (values) {
            for (int r = 0, n = rows(); r < n; ++r)
                if (!std::isnan(values[r])) // else empty
                    add(values[r]);
        } else {
            for (int r = 0; r < rows(); ++r) {
                const auto v = tryNumber(r, col);
                if (v)
                    add(*v);
                else if (unreadable.isEmpty() && !cellView(r, col).trimmed().isEmpty())
                    unreadable = cell(r, col);
            }
        }
        if (kind == FooterKind::Sum)
            value = sum.value();
    }
    footerCache_[size_t(col)] = value;
    footerReadable_.resize(footerCache_.size(), 0);
    footerUnreadable_.resize(footerCache_.size());
    footerSums_.resize(footerCache_.size());
    footerReadable_[size_t(col)] = readable;
    footerUnreadable_[size_t(col)] = unreadable;
    footerSums_[size_t(col)] = sum;
}

void GridModel::footerAfterWrite(int col, QStringView before, QStringView after) const {
    footersFollowFormat();
    // A cell write moves a cached footer by what changed instead of dropping
    // it, so that a refuelling added to a long grid does not have every
    // footer read all rows again. What cannot be told that way is dropped.
    auto &cached = footerCache_[size_t(col)];
    const FooterKind kind = columns_[col].footer;
    if (!cached || kind == FooterKind::Count || kind == FooterKind::None)
        return;
    const auto was = formatSettings().parseNumber(before);
    const auto now = formatSettings().parseNumber(after);
    QString &unreadable = footerUnreadable_[size_t(col)];
    if (!was && !before.trimmed().isEmpty() && before == unreadable) {
        cached.reset();
        return;
    }
    int &readable = footerReadable_[size_t(col)];
    if (kind == FooterKind::Sum) {
        // Taking a number back out of a sum leaves its rounding behind (0.1 +
        // 0.2 - 0.1 - 0.2 is not 0), so only a number joining the sum moves it.
        if (was) {
            cached.reset();
            return;
        }
        // An exact sum is the same in any order; a plain one is the sum in
        // row order, which only a fresh pass makes.
        if (now) {
            TypedSum &sum = footerSums_[size_t(col)];
            sum.add(*now);
            if (!sum.exact()) {
                cached.reset();
                return;
            }
            *cached = sum.value();
        }
    } else {
        if (was && *was == *cached) {
            cached.reset(); // the extreme itself changed
            return;
        }
        if (now)
            *cached = readable - (was ? 1 : 0) == 0 ? *now
                      : kind == FooterKind::Min     ? std::min(*cached, *now)
                                                    : std::max(*cached, *now);
    }
    readable += (now ? 1 : 0) - (was ? 1 : 0);
    if (!now && !after.trimmed().isEmpty() && unreadable.isEmpty())
        unreadable = after.toString();
}

QString GridModel::footerUnreadableText(int col) const {
    if (col < 0 || col >= columns())
        return {};
    footerValue(col);
    return footerUnreadable_[size_t(col)];
}

QString GridModel::footerText(int col) const {
    if (col < 0 || col >= columns() || columns_[col].footer == FooterKind::None)
        return {};
    return formatSettings().formatNumber(footerValue(col));
}

int GridModel::sortedColumn() const {
    for (int c = 0; c < columns(); ++c)
        if (columns_[c].sorted)
            return c;
    return -1;
}

void GridModel::sortByColumn(int col, bool ascending) {
    if (col < 0 || col >= columns())
        return;
    for (auto &c : columns_)
        c.sorted = false;
    columns_[col].sorted = true;
    columns_[col].ascending = ascending;
    resort();
    emit headerDataChanged(Qt::Horizontal, 0, columns() - 1);
    emit layoutSettingsChanged();
}

void GridModel::resort() {
    const int col = sortedColumn();
    if (col < 0 || rows() < 2)
        return;
    const bool ascending = columns_[col].ascending;
    const int n = columns();
    const size_t count = rows_.size();

    // Keys computed once: unreadable texts sort before every number or date
    // and among themselves by character codes, so nothing is lost or refused.
    struct Key {
        bool valid;
        double value;
    };
    std::vector<Key> keys(count);
    const SortKind kind = columns_[col].effectiveSortKind();
    for (size_t r = 0; r < count; ++r) {
        const QStringView v = rowCell(rows_[r], n, col);
        switch (kind) {
        case SortKind::Numeric: {
            auto d = tryNumber(int(r), col);
            // A share ("75%", a health index) sorts by its figure.
            if (!d && v.size() > 1 && v.back() == u'%')
                d = formatSettings().parseNumber(v.chopped(1));
            keys[r] = {d.has_value(), d.value_or(0.0)};
            break;
        }
        case SortKind::Date: {
            const auto dt = formatSettings().parseDateAndTime(v.toString());
            keys[r] = {dt.has_value(), dt ? double(dt->first.toJulianDay()) * 86400.0 +
                                                dt->second.msecsSinceStartOfDay() / 1000.0
                                          : 0.0};
            break;
        }
        case SortKind::Boolean:
            keys[r] = {true, isCheckedText(v) ? 1.0 : 0.0};
            break;
        default:
            keys[r] = {false, 0.0};
        }
    }
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    auto less = [&](size_t a, size_t b) {
        const Key &ka = keys[a], &kb = keys[b];
        if (ka.valid != kb.valid)
            return !ka.valid;
        if (ka.valid && ka.value != kb.value)
            return ka.value < kb.value;
        if (ka.valid)
            return false;
        return rowCell(rows_[a], n, col).compare(rowCell(rows_[b], n, col)) < 0;
    };
    if (ascending)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return less(b, a); });

    // Rows already in order stay where they are, without a layout change
    // that would make every reader start over.
    if (std::is_sorted(order.begin(), order.end()))
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<Row> sorted;
    sorted.reserve(count);
    std::vector<int> newPlace(count);
    for (size_t i = 0; i < count; ++i) {
        newPlace[order[i]] = int(i);
        sorted.push_back(std::move(rows_[order[i]]));
    }
    rows_ = std::move(sorted);
    ++changes_;
    // The values read go with their rows.
    for (TypedValues *values : {&numbers_, &days_, &checks_})
        for (size_t c = 0; c < values->columns.size(); ++c) {
            auto &column = values->columns[c];
            if (column.empty())
                continue;
            if (values->complete[c] < count)
                values->complete[c] = 0;
            std::vector<double> moved(count);
            for (size_t i = 0; i < count; ++i)
                moved[i] = column[order[i]];
            column = std::move(moved);
        }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.push_back(i.isValid() ? index(newPlace[size_t(i.row())], i.column()) : i);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int GridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows();
}

int GridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : columns();
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows() || index.column() >= columns())
        return {};
    const GridColumn &col = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        if (col.kind == ColumnKind::CheckBox)
            return {};
        return cellView(index.row(), index.column()).toString();
    case Qt::EditRole:
        return cellView(index.row(), index.column()).toString();
    case Qt::CheckStateRole:
        if (col.kind == ColumnKind::CheckBox)
            return checked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return int(col.alignment);
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.row() >= rows() || index.column() >= columns())
        return false;
    const GridColumn &col = columns_[index.column()];
    if (role == Qt::CheckStateRole && col.kind == ColumnKind::CheckBox) {
        setChecked(index.row(), index.column(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role == Qt::EditRole) {
        QString text = value.toString();
        if (col.kind == ColumnKind::Integer || col.kind == ColumnKind::Image) {
            // An integer cell that is no integer would stop the next load of
            // the saved file at its row: such an edit is refused.
            bool ok = true;
            const QString t = text.trimmed();
            const int v = t.isEmpty() ? 0 : t.toInt(&ok);
            if (!ok)
                return false;
            text = QString::number(v);
        }
        setCell(index.row(), index.column(), text);
        return true;
    }
    return false;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return {}; // the row indicator carries no numbers
    if (section < 0 || section >= columns())
        return {};
    if (role == Qt::DisplayRole)
        return columns_[section].header;
    if (role == Qt::TextAlignmentRole)
        return int(columns_[section].headerAlignment);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const {
    if (!index.isValid() || index.column() >= columns())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &col = columns_[index.column()];
    if (col.editable) {
        if (col.kind == ColumnKind::CheckBox)
            f |= Qt::ItemIsUserCheckable;
        else if (col.kind != ColumnKind::Image)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

void GridModel::sort(int column, Qt::SortOrder order) {
    sortByColumn(column, order == Qt::AscendingOrder);
}

GridRowBuilder::GridRowBuilder(GridModel &grid) : grid_(grid) {
    grid_.beginResetModel();
    // The row table keeps its room: a grid is mostly loaded again with
    // about as many rows.
    grid_.dropRows(true);
}

GridRowBuilder::~GridRowBuilder() {
    ++grid_.changes_;
    grid_.invalidateFooters();
    grid_.endResetModel();
    if (wrote_) {
        try {
            emit grid_.changed();
        } catch (...) {
            // A listener's failure must not escape a destructor.
        }
    }
}

void GridRowBuilder::appendRow(const QStringView *cells, int count) {
    const int n = grid_.columns();
    count = std::min(count, n);
    if (count > 0)
        wrote_ = true;
    // Check-box cells take "True" or "False"; cells a short row does not
    // reach hold the empty value of their kind.
    QVarLengthArray<QStringView, 64> views(cells, cells + count);
    for (int c = 0; c < count; ++c)
        if (grid_.columns_[c].kind == ColumnKind::CheckBox)
            views[c] = isCheckedText(cells[c]) ? QStringView(u"True") : QStringView(u"False");
    for (int c = count; c < n; ++c)
        views.append(grid_.emptyValue(c));
    appendViews(views.data());
}

void GridRowBuilder::appendViews(const QStringView *cells) {
    const int n = grid_.columns();
    GridModel::Row row;
    if (const qsizetype units = GridModel::rowUnits(n, cells, n)) {
        QChar *p = grid_.rowSpace(units);
        GridModel::fillRow(p, n, cells, n);
        row.data = QString::fromRawData(p, units);
    }
    grid_.rows_.push_back(std::move(row));
}

void GridRowBuilder::appendPacked(const char16_t *text, const quint32 *ends, int count,
                                  char16_t lineSeparator) {
    const int n = grid_.columns();
    count = std::min(count, n);
    if (count > 0)
        wrote_ = true;
    if (count < n && grid_.hasDefaults_) {
        QVarLengthArray<QStringView, 64> views;
        qsizetype begin = 0;
        for (int c = 0; c < count; ++c) {
            views.append(QStringView(text + begin, ends[c] - begin));
            begin = ends[c] + 1;
        }
        for (int c = count; c < n; ++c)
            views.append(grid_.emptyValue(c));
        appendViews(views.data());
        return;
    }
    GridModel::Row row;
    const qsizetype length = count > 0 ? ends[count - 1] : 0;
    if (length - (count - 1) > 0) { // else every cell is empty
        const qsizetype prefix = qsizetype(n) * kEndUnits;
        const qsizetype units = prefix + length + (n - count);
        QChar *p = grid_.rowSpace(units);
        std::memcpy(static_cast<void *>(p + prefix), text, size_t(length) * sizeof(char16_t));
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            // An end is stored low unit first, as the machine keeps it.
            std::memcpy(static_cast<void *>(p), ends, size_t(count) * sizeof(quint32));
        } else {
            for (int c = 0; c < count; ++c)
                writeEnd(p, c, ends[c]);
        }
        quint32 end = quint32(length);
        for (int c = count; c < n; ++c) {
            p[prefix + end] = u' ';
            writeEnd(p, c, ++end);
        }
        row.data = QString::fromRawData(p, units);
        if (count == n) // missing cells get blank fillers
            row.lineSeparator = lineSeparator;
    }
    grid_.rows_.push_back(std::move(row));
}

void GridRowBuilder::reserve(qsizetype rows) {
    const qsizetype have = qsizetype(grid_.rows_.size());
    if (rows > qsizetype(grid_.rows_.capacity())) {
        platform::ensureRoomFor(size_t(rows) * sizeof(GridModel::Row));
        grid_.rows_.reserve(size_t(rows));
    }
    // The rows to come are taken to be like the rows so far.
    if (have > 0 && rows > have)
        grid_.blockHint_ =
            qsizetype(double(rows - have) * double(grid_.blockUnits_) / double(have));
}

void GridRowBuilder::clear() {
    grid_.dropRows(true);
}
