#pragma once
// The part picker ("Import Part"): shows the parts of the vehicle's saved
// parts file (its dates and numbers in the formats in force), read-only and
// sortable, and leaves the chosen part's name, quantity and used-up price in
// `PickedPartRef` for the task dialog. It has a grid of its own with every
// part column; Tax and Net stay hidden.
#include <QDialog>
#include <QString>
#include <functional>

class GridModel;
class GridView;
class QPushButton;

class Timportpartfrm : public QDialog {
    Q_OBJECT
public:
    explicit Timportpartfrm(QWidget *parent = nullptr);
    ~Timportpartfrm() override;

    // Empties the grid and loads the parts file into it when the file exists.
    // A file that cannot be read whole throws and leaves the grid empty.
    // False, after a box, when the parts are not offered: the record of
    // their formats leaves their dates or numbers unknown.
    bool loadParts(const QString &partsFile);
    // Loads the parts file, shows the picker and returns what was picked.
    QString pick(const QString &partsFile);

    GridModel &grid() { return *grid_; }
    GridView *view() const { return view_; }

    // Handlers.
    void FormShow();
    void okbtnClick();

    QString PickedPartRef;
    QPushButton *okbtn;
    QPushButton *cancelbtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void handle(const char *handler, const std::function<void()> &body);

    GridModel *grid_;
    GridView *view_;
};
