#include "base/textconvert.h"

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
