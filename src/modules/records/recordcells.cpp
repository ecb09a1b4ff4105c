#include "modules/records/recordcells.h"

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/textconvert.h"

OptionalDate optionalDateFromCell(const QString &cell, const QDate &today) {
    if (cell.isEmpty())
        return {false, today};
    return {true, strToDate(cell)};
}

QString optionalDateCell(const OptionalDate &d) {
    return d.on ? formatSettings().formatDate(d.date) : QString();
}

QString memoCell(const QString &text) {
    QString cell = text;
    cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cell.replace(u'\n', QStringLiteral("\r\n"));
    return cell;
}

QString memoText(const QString &cell) {
    QString text = cell;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

void checkNumberIfFilled(const QString &caption, const QString &text) {
    if (text.isEmpty())
        return;
    try {
        checkedFinite(strToFloat(text));
    } catch (const FqException &e) {
        throw EConvertError(caption + QStringLiteral(": ") + e.message());
    }
}

void checkFigure(const QString &caption, const QString &text) {
    if (text.trimmed().isEmpty())
        return;
    checkNumberIfFilled(caption, text);
}
