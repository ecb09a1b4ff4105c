#pragma once
// The table on the screen over a GridModel: footer row, header-click
// sorting, column order, widths and visibility kept in the model, check-box
// and pick-list cells, per-cell colours from a formatting callback, in-place
// editing of the columns that allow it, and click signals.
#include <QColor>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <vector>

class GridModel;
class GridFooter;
class GridInputLine;
class QLineEdit;

// Colours and font styles for one cell; an invalid colour keeps the grid's
// own, and the styles add to the grid's font.
struct CellFormat {
    QColor text;
    QColor background;
    bool strikeOut = false;
    bool bold = false;
};
using CellFormatter = std::function<void(int row, int col, CellFormat &format)>;

class GridView : public QWidget {
    Q_OBJECT
public:
    explicit GridView(GridModel *model, QWidget *parent = nullptr);
    ~GridView() override;

    GridModel *model() const { return model_; }
    QTableView *table() const { return table_; }

    // Called for every cell drawn. A callback that throws leaves the cell
    // in the grid's own colours.
    void setCellFormatter(CellFormatter formatter);
    CellFormat cellFormat(int row, int col) const;

    // An image column shows the picture its cell's number picks from
    // `images` in place of the number; the cell keeps the number.
    void setColumnImages(int col, QList<QIcon> images);
    QIcon cellImage(int row, int col) const; // null where none is shown

    // The footer row shows each column's footer caption and value; it is on
    // when any column has a footer.
    void setFooterVisible(bool visible);
    bool footerVisible() const;
    QString footerDisplayText(int col) const;
    QRect footerCellRect(int col) const; // in the view's coordinates

    // Shown in the table while it has no visible row.
    void setEmptyText(const QString &text);
    QString emptyText() const { return emptyText_; }

    void setRowSelect(bool wholeRows);      // select whole rows (default) or cells
    void setIndicatorVisible(bool visible); // row indicator left of the rows
    void setColumnsHideable(bool hideable); // header menu to show and hide columns
    void setHeaderSorting(bool enabled);    // header clicks sort (default on)

    int currentRow() const; // -1 when none
    int currentColumn() const;
    void setCurrentCell(int row, int col);
    QRect cellRect(int row, int col) const; // in the table viewport's coordinates

    // Takes widths, order and visibility from the model again.
    void applyLayout();

    // The input line above the rows: a box under each column; Enter in any
    // of them appends a row of the typed texts, a box left empty giving its
    // column's defaultText, and empties the boxes for the next row.
    void setInputLineVisible(bool visible);
    bool inputLineVisible() const;
    QLineEdit *inputBox(int col) const; // nullptr while the line is off
    // Rows are moved by dragging them with the left mouse button.
    void setRowDragging(bool enabled);
    bool rowDragging() const { return rowDragging_; }
    // Escape in a cell being edited empties it; Escape in an empty editor
    // leaves the cell as it was.
    void setEscapeClearsEditor(bool on) { escapeClears_ = on; }
    bool escapeClearsEditor() const { return escapeClears_; }

signals:
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    void currentCellChanged(int row, int col);
    void headerClicked(int col);
    // A click on the footer row; the column under it, -1 where there is none.
    void footerClicked(int col);
    // An in-place edit ended (committed or cancelled) and its editor is gone.
    void editEnded(int row, int col);

private:
    void syncHiddenRows();
    void holdRowPositions();
    void onHeaderClicked(int col);
    void onSectionResized(int col, int oldSize, int newSize);
    void onSectionMoved();
    void showHeaderMenu(const QPoint &pos);
    void updateSortIndicator();

    GridModel *model_;
    QTableView *table_;
    GridFooter *footer_;
    CellFormatter formatter_;
    std::vector<QList<QIcon>> images_;
    QString emptyText_;
    std::vector<int> hiddenInView_;
    bool applying_ = false;
    bool headerSorting_ = true;
    bool hideable_ = false;
    bool footerWanted_ = true;
    bool rowDragging_ = false;
    bool escapeClears_ = false;
    GridInputLine *inputLine_ = nullptr;

    friend class GridFooter;
    friend class GridInputLine;
    friend class GridDelegate;
    friend class GridTable;
};
