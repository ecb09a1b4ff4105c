#pragma once
// The amounts of the record dialogs as their cells store them.
#include <QString>

struct SettingKey;

// A count of decimals from its setting (a text holding a whole number,
// default "1"); a negative count means none. Throws EConvertError for a text
// that is no whole number.
int decimalsSetting(const SettingKey &key);

// An amount the user typed, as a cell stores it: fixed-point with the
// setting's `decimals`, or with as many as were typed when that is more, so
// that no typed digit is lost ("1.659" stays "1.659", "2" becomes "2.0").
// A figure the program computes keeps the setting's decimals instead.
// Throws EConvertError for a text that is no number, EOverflow for one out
// of range.
QString typedFixed(const QString &typed, int decimals);
