#include "modules/records/ui/datepicker.h"

#include "base/formatsettings.h"

QString datePickerFormat() {
    const FormatSettings &fs = formatSettings();
    const QString pattern = fs.shortDateFormat();
    QString out;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'' || c == u'"') {
            quoted = !quoted;
            out += u'\'';
        } else if (quoted) {
            out += c;
        } else if (c == u'm' || c == u'M') {
            out += u'M'; // months; a date pattern holds no minutes
        } else if (c == u'd' || c == u'D') {
            out += u'd';
        } else if (c == u'y' || c == u'Y') {
            out += u'y';
        } else if (c == u'/') {
            out += fs.dateSeparator();
        } else if (c.isLetter()) {
            out += u'\'' + QString(c) + u'\'';
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
// The short date format can change while the program runs (the settings
// dialog) and is applied only after the dialogs are made (start-up): the
// picker takes the format in force each time it is shown.
class DatePicker : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    void showEvent(QShowEvent *event) override {
        const QString format = datePickerFormat();
        if (displayFormat() != format)
            setDisplayFormat(format);
        QDateEdit::showEvent(event);
    }
};
} // namespace

QDateEdit *makeDatePicker(const QString &name, QWidget *parent) {
    auto *picker = new DatePicker(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(datePickerFormat());
    picker->setDate(QDate::currentDate());
    return picker;
}
