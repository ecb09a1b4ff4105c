#pragma once
// The program's version text, as start-up stores it in `CurrVer` and the
// window title shows it.
#include <QString>

inline QString programVersion() {
    return QStringLiteral("0.1.0");
}
