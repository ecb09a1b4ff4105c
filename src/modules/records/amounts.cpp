/*
 * Reads decimal counts from settings and formats typed amounts without dropping any decimals that
 * were typed.
 */
#include "modules/records/amounts.h"

#include <algorithm>

#include "base/formatsettings.h"
#include "base/settingsini.h"
#include "base/textconvert.h"

int decimalsSetting(const SettingKey &key) {
    return std::max(0, strToInt(settingsIni().readString(key, QStringLiteral("1"))));
}

QString typedFixed(const QString &typed, int decimals) {
    // Conversion comes first, so text that is no finite number throws before any decimals are
    // counted.
    const double v = checkedFinite(strToFloat(typed));
    const QString text = typed.trimmed();
    const qsizetype point = text.indexOf(formatSettings().decimalSeparator());
    int typedDecimals = 0;
    if (point >= 0) {
        // Only the digits right after the separator count; an exponent ends them.
        for (qsizetype i = point + 1; i < text.size() && text.at(i).isDigit(); ++i)
            ++typedDecimals;
    }
    // With setting 1, "1.659" gives max(1, 3) = 3 decimals; a typed count above 15 is capped at
    // 15.
    return formatSettings().formatFixed(v, std::max(decimals, std::min(typedDecimals, 15)));
}
