#pragma once
// For a grid's cell formatter that judges whole rows: tells it when the
// figures it keeps for the current repaint are stale, at each repaint of the
// table and at any change of its rows, so each row is judged once per
// repaint rather than once per cell.
#include <QObject>
#include <utility>

class GridView;

class RepaintWatch : public QObject {
public:
    explicit RepaintWatch(GridView *view);

    // True the first time it is asked after the figures went stale.
    bool takeStale() { return std::exchange(stale_, false); }
    void markStale() { stale_ = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool stale_ = true;
};
