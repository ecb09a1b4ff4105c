#include "grid/gridlayout.h"

#include "base/inifile.h"
#include "grid/gridmodel.h"

namespace {

struct Sections {
    explicit Sections(const QString &suffix)
        : common(QStringLiteral("Common") + suffix),
          sortKind(QStringLiteral("Columns Sort Kind") + suffix),
          visible(QStringLiteral("Visible Columns") + suffix),
          sorted(QStringLiteral("Sorted") + suffix),
          positions(QStringLiteral("Positions") + suffix),
          sizes(QStringLiteral("Columns Sizes") + suffix) {}
    QString common, sortKind, visible, sorted, positions, sizes;
};

QString key(int col) {
    return QStringLiteral("Column") + QString::number(col);
}

} // namespace

void SaveGridLayoutToIni(const GridModel &grid, const QString &path, const QString &suffix) {
    const Sections s(suffix);
    IniFile ini(path);
    // One rewrite of the file for the whole layout.
    IniFile::Batch batch(ini);
    batch.writeInteger(s.common, QStringLiteral("ColumnsCount"), grid.columns());
    for (int c = 0; c < grid.columns(); ++c) {
        const GridColumn &col = grid.column(c);
        batch.writeString(s.sortKind, key(c),
                          col.ascending ? QStringLiteral("Ascending")
                                        : QStringLiteral("Descending"));
        batch.writeString(s.visible, key(c),
                          col.visible ? QStringLiteral("1") : QStringLiteral("0"));
        batch.writeString(s.sorted, key(c), col.sorted ? QStringLiteral("1") : QStringLiteral("0"));
        batch.writeInteger(s.positions, key(c), col.position);
        batch.writeInteger(s.sizes, key(c), col.width);
    }
    batch.commit();
}

void LoadGridLayoutFromIni(GridModel &grid, const QString &path, const QString &suffix) {
    const Sections s(suffix);
    // One read of the file for all the columns' keys.
    const IniFile::Snapshot ini{IniFile(path)};
    const int n = grid.columns();
    int sortedCol = -1;
    for (int c = 0; c < n; ++c) {
        GridColumn &col = grid.column(c);
        col.ascending = ini.readString(s.sortKind, key(c), QStringLiteral("Ascending")) ==
                        QLatin1String("Ascending");
        col.visible = ini.readInteger(s.visible, key(c), 1) != 0;
        col.sorted = false;
        if (ini.readInteger(s.sorted, key(c), 0) != 0)
            sortedCol = c; // one sorted column: the last one marked wins
        // A damaged file may hold a slot out of range or one slot twice: the
        // column then finds a free slot when the positions are normalised
        // (the first column to claim a slot keeps it).
        const int p = ini.readInteger(s.positions, key(c), c);
        col.position = p >= 0 && p < n ? p : n;
        const int width = ini.readInteger(s.sizes, key(c), col.width);
        if (width >= 0)
            col.width = width;
    }
    grid.normalizePositions();
    if (sortedCol >= 0)
        grid.sortByColumn(sortedCol, grid.column(sortedCol).ascending);
    grid.columnsChanged();
}
