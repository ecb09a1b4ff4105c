#pragma once
// A check box that stands for one Boolean setting and nothing else.
#include "base/settingsini.h"

class QAbstractButton;

// Stores the box's tick in `key`. When the write fails, the box goes back to
// what the settings hold (without writing again) and the failure passes on
// to the handler around, which reports it: a box never shows a setting that
// is not in force.
void storeSwitch(QAbstractButton *box, const SettingKey &key);
