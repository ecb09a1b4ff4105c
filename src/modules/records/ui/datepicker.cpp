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

QDateEdit *makeDatePicker(const QString &name, QWidget *parent) {
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(datePickerFormat());
    picker->setDate(QDate::currentDate());
    return picker;
}
