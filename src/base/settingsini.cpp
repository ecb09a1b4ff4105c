/*
 * Resolves the catalogue's defaults and forwards each key-based read and write to the inherited
 * section/name calls of IniFile. A key's default text comes from its def or, for the other
 * DefaultFrom cases, from the program folder or formatSettings() at the moment of the read.
 * Integer and boolean defaults are parsed from that text, while a number's default comes from def
 * alone. The one object is made lazily by settingsIni().
 */
#include "base/settingsini.h"

#include "base/formatsettings.h"
#include "platform/platform.h"

// The program's settings are the user's own, also in a program folder every
// account may write: an account that could change them could switch the
// login off.
SettingsIni::SettingsIni() : IniFile(QString()) {
    setNewFilePrivate();
}

QString SettingsIni::currentPath() const {
    return platform::programFile(QLatin1String(FileName));
}

// Fixed gives def as written, a null def as an empty text; every other case asks the platform or
// formatSettings() on each call, so nothing is cached.
QString SettingsIni::defaultText(const SettingKey &k) {
    const FormatSettings &f = formatSettings();
    switch (k.from) {
    case DefaultFrom::Fixed:
        return QString::fromUtf8(k.def ? k.def : "");
    case DefaultFrom::ProgramFolder:
        return platform::programFolder();
    case DefaultFrom::DriverDatabase:
        return platform::programFile(QStringLiteral("driver.fqd"));
    case DefaultFrom::DecimalSeparator:
        return f.decimalSeparator();
    case DefaultFrom::DateSeparator:
        return f.dateSeparator();
    case DefaultFrom::TimeSeparator:
        return f.timeSeparator();
    case DefaultFrom::ShortDateFormat:
        return f.shortDateFormat();
    case DefaultFrom::LongDateFormat:
        return f.longDateFormat();
    case DefaultFrom::ShortTimeFormat:
        return f.shortTimeFormat();
    case DefaultFrom::LongTimeFormat:
        return f.longTimeFormat();
    case DefaultFrom::TimeAMString:
        return f.timeAMString();
    case DefaultFrom::TimePMString:
        return f.timePMString();
    }
    return {};
}

int SettingsIni::defaultInteger(const SettingKey &k) {
    // CalcMethod's "0" gives 0 and DueFormWidth's "500" gives 500; a text parseInteger yields no
    // value for gives 0.
    return IniFile::parseInteger(defaultText(k)).value_or(0);
}

bool SettingsIni::defaultBool(const SettingKey &k) {
    // Any nonzero integer counts as true: "1" gives true, "0" gives false.
    return defaultInteger(k) != 0;
}

double SettingsIni::defaultFloat(const SettingKey &k) {
    return QString::fromLatin1(k.def ? k.def : "0").toDouble();
}

QString SettingsIni::readString(const SettingKey &k) const {
    // The default is resolved before the lookup on every call, even when the key is stored.
    return readString(k, defaultText(k));
}
QString SettingsIni::readString(const SettingKey &k, const QString &otherDefault) const {
    return IniFile::readString(k.sectionName(), k.keyName(), otherDefault);
}
int SettingsIni::readInteger(const SettingKey &k) const {
    return readInteger(k, defaultInteger(k));
}
int SettingsIni::readInteger(const SettingKey &k, int otherDefault) const {
    return IniFile::readInteger(k.sectionName(), k.keyName(), otherDefault);
}
bool SettingsIni::readBool(const SettingKey &k) const {
    // readBool has only this form, so its default always comes from the catalogue.
    return IniFile::readBool(k.sectionName(), k.keyName(), defaultBool(k));
}
double SettingsIni::readFloat(const SettingKey &k) const {
    return readFloat(k, defaultFloat(k));
}
double SettingsIni::readFloat(const SettingKey &k, double otherDefault) const {
    return IniFile::readFloat(k.sectionName(), k.keyName(), otherDefault);
}

void SettingsIni::writeString(const SettingKey &k, const QString &v) {
    IniFile::writeString(k.sectionName(), k.keyName(), v);
}
void SettingsIni::writeInteger(const SettingKey &k, int v) {
    IniFile::writeInteger(k.sectionName(), k.keyName(), v);
}
void SettingsIni::writeBool(const SettingKey &k, bool v) {
    IniFile::writeBool(k.sectionName(), k.keyName(), v);
}
void SettingsIni::writeFloat(const SettingKey &k, double v) {
    IniFile::writeFloat(k.sectionName(), k.keyName(), v);
}
bool SettingsIni::valueExists(const SettingKey &k) const {
    return IniFile::valueExists(k.sectionName(), k.keyName());
}
void SettingsIni::deleteKey(const SettingKey &k) {
    IniFile::deleteKey(k.sectionName(), k.keyName());
}

SettingsIni &settingsIni() {
    // Constructed on first call; C++ makes that first construction thread-safe.
    static SettingsIni ini;
    return ini;
}
