#pragma once
// The logbook ("LogBook"): the general notes shared by all vehicles and the
// open vehicle's notes, each a page with a memo, read from their files at
// every showing and written back, both together, on OK.
#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class Workspace;

class Tlogfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tlogfrm(Workspace &workspace, QWidget *parent = nullptr);

    // The main window's command: the vehicle page takes the vehicle's name
    // and the dialog is shown. Without an open vehicle that page is
    // disabled and nothing of it is read or written.
    void logbtnClick();
    // Asked before OK writes the vehicle's notes: false (said by it) keeps
    // the dialog open with both texts.
    void setMayWriteVehicle(std::function<bool()> mayWrite) {
        mayWriteVehicle_ = std::move(mayWrite);
    }

    // Handlers.
    void FormShow();
    void okbtnClick();

    QTabWidget *pages;
    QWidget *gentab;
    QWidget *vehtab;
    QPlainTextEdit *memo1;
    QPlainTextEdit *memo2;
    QPushButton *okbtn;
    QPushButton *cancelbtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void handle(const char *handler, const std::function<void()> &body);
    QString vehicleNotesFile() const;

    Workspace &ws_;
    // A page whose file could not be read is shown read-only and not
    // written back, so OK never replaces notes it did not show.
    bool generalRead_ = false;
    bool vehicleRead_ = false;
    std::function<bool()> mayWriteVehicle_;
};
