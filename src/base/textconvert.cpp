/*
 * Reads typed or cell text as numbers and dates through formatSettings, and integers through
 * IniFile::parseInteger, throwing EConvertError when the text does not read. Each message begins
 * with the untrimmed text in quotes followed by " is not ". namingRefusedFields parses that form
 * to find the field that holds the text.
 */
#include "base/textconvert.h"

#include <cmath>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/inifile.h"

double strToFloat(const QString &text) {
    if (const auto v = formatSettings().parseNumber(text))
        return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

int strToInt(const QString &text) {
    if (const auto v = IniFile::parseInteger(text.trimmed()))
        return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QDateTime strToDateTime(const QString &text) {
    if (const auto v = formatSettings().parseDateTime(text.trimmed()))
        return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

QDate strToDate(const QString &text) {
    // Only the date of the parsed pair is kept, and any time after it is dropped.
    if (const auto v = formatSettings().parseDateAndTime(text.trimmed()))
        return v->first;
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

double checkedFinite(double v) {
    if (std::isnan(v))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    if (std::isinf(v))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return v;
}
