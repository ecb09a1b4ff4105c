/*
 * Writes a check box's tick to its setting; on a failed write, silently restores the stored value
 * and rethrows.
 */
#include "base/ui/settingswitch.h"

#include <QAbstractButton>
#include <QSignalBlocker>

void storeSwitch(QAbstractButton *box, const SettingKey &key) {
    try {
        settingsIni().writeBool(key, box->isChecked());
    } catch (...) {
        const QSignalBlocker quiet(box);
        box->setChecked(settingsIni().readBool(key));
        throw;
    }
}
