#pragma once
// The navigation fuel log's window ("Igo Primo Import Form"): the fill-ups
// of the last file loaded, one of which at a time is taken over into the
// fuel dialog; the window stays open for the next.
#include <QDialog>
#include <functional>

class GridModel;
class GridView;
class QPushButton;

class Tprimofrm : public QDialog {
    Q_OBJECT
public:
    explicit Tprimofrm(QWidget *parent = nullptr);

    GridModel &grid() { return *grid_; }
    GridView *view() const { return view_; }

    // What OK does with the current row (the fuel dialog, opened by the
    // imports); not called when there is no row.
    void setTakeOver(std::function<void(int row)> takeOver) { takeOver_ = std::move(takeOver); }

    // Handlers.
    void okbtnClick();

    QPushButton *okbtn;
    QPushButton *cancelbtn;

private:
    void handle(const char *handler, const std::function<void()> &body);

    GridModel *grid_;
    GridView *view_;
    std::function<void(int)> takeOver_;
};
