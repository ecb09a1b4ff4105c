#pragma once
// The indicator settings of the open vehicle: four odometer indicators
// (last, interval, next) and four date indicators (last, next), each with
// its name and "enabled" box, read from and written to the vehicle's
// indicator file.
#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

class Tindicatorfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tindicatorfrm(QWidget *parent = nullptr);

    // Shows the dialog for the file at `path`; `written` runs after OK wrote it.
    // `mayWrite` is asked before OK writes: false (said by it) keeps the
    // dialog open with what was typed.
    int showFor(const QString &path, std::function<void()> written,
                std::function<bool()> mayWrite = {});

    // One box per indicator, indexed by indicator - 1; the date ones have no
    // interval and no "=" button.
    struct Box {
        QCheckBox *enabled = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *last = nullptr, *interval = nullptr, *next = nullptr; // odometer
        QToolButton *equals = nullptr;
        QDateEdit *lastDate = nullptr, *nextDate = nullptr; // date
    };
    std::array<Box, 8> boxes;
    QStringList savelist;

private:
    void FormShow();
    void okbtnClick();
    void equalsClick(int indicator);
    void designState();
    QStringList lines() const;

    QString path_;
    std::function<void()> written_;
    std::function<bool()> mayWrite_;
};
