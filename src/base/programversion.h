#pragma once
// The program's version text (four numbers separated by points), as start-up
// stores it in `CurrVer` and the window title, the about box and the mail
// subject show it. The build sets it from the project's version.
#include <QString>

#ifndef FQ_VERSION
#define FQ_VERSION "0.1.0.0"
#endif

inline QString programVersion() {
    return QStringLiteral(FQ_VERSION);
}
