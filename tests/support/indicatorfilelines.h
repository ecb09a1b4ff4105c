#pragma once
// Indicator file lines with a date on the first line that holds one, for
// tests that write the file and read that day back.
#include <QStringList>

#include "reports/indicators.h"

inline int firstIndicatorDateLine() {
    int line = 0;
    while (IndicatorFile::lineKind(line) != ValueKind::Date)
        ++line;
    return line;
}

// Every line not available but the first date line, which holds `date`.
inline QStringList indicatorLinesDated(const QString &date) {
    QStringList lines;
    for (int i = 0; i < IndicatorFile::Lines; ++i)
        lines << IndicatorFile::NotAvailable;
    lines[firstIndicatorDateLine()] = date;
    return lines;
}
