#pragma once
// The due-items list: every record of the maintenance, payment, driver, part
// and event grids that carries a due date or reminder, listed when it falls
// due within the early-reminder window and coloured like the module grids.
#include <QColor>
#include <QDate>
#include <QDialog>
#include <functional>
#include <vector>

#include "grid/gridmodel.h"
#include "reports/reminders.h"

class GridView;
struct CellFormat;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class RepaintWatch;

class Tduefrm : public QDialog {
    Q_OBJECT
public:
    explicit Tduefrm(QWidget *parent = nullptr);

    // ShowDueItems: the rows anew and the window's stored size and place.
    // Every close, by Continue, Escape or the title bar, stores the size and place.
    void reject() override;

    void fill(const std::vector<DueItem> &items);
    // A fill asked for while the list is hidden: `fill` runs when the list
    // next comes into sight, unless a fill() comes first.
    void fillAtShowing(std::function<void()> fill) { pendingFill_ = std::move(fill); }
    // What the list compares with, read at each showing and repaint.
    void setLimits(std::function<DueLimits()> limits) { limits_ = std::move(limits); }
    GridModel &grid() { return grid_; }

    QPushButton *cancelbtn = nullptr;
    QCheckBox *autoshown = nullptr;
    QLabel *duelbl = nullptr;
    GridView *NextGrid9 = nullptr;
    QMenu *duepopup = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void cancelbtnClick();
    void autoshownClick();
    void SaveTableSettings1Click();
    void storeGeometry();
    void centre();
    // The columns as wide as their texts within the window; a first showing
    // without a stored size widens the window to them first.
    void fitColumns(bool first);
    void format(int row, CellFormat &f);

    GridModel grid_;
    std::function<DueLimits()> limits_;
    RepaintWatch *watch_ = nullptr;
    DueLimits painting_;
    int colouredRow_ = -1;
    QColor rowColour_;
    bool shownBefore_ = false;
    std::function<void()> pendingFill_;
};
