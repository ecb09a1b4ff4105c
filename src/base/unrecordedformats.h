#pragma once
// Files written before files carried a record of their formats (by an
// earlier version, or brought from elsewhere) are read in the formats
// recorded once for them in the settings file: at the first start that
// finds no such record, or else before the settings dialog first changes
// the formats. So no later change of the formats in force changes what such
// a file says.
#include <QString>
#include <optional>

#include "base/formatsettings.h"

class IniFile;

namespace UnrecordedFormats {

inline const QString Section = QStringLiteral("UnrecordedFileFormats");

// Records `formats` in `settings` unless a record stands there already (a
// damaged one included: it is reported, never replaced). Throws
// EIniFileException when the file cannot be written.
void recordOnce(IniFile &settings, const FormatSettings &formats);

// The formats recorded in `settings`, read against `inForce` (the values a
// record does not hold come from there); nullopt when there is no record or
// it does not read, `damage` then saying why. A record that holds what an
// earlier start made of the formats of `system` in place of its own (see
// replacedAtAnEarlierStart) reads as that locale's own: the files were
// written in those.
std::optional<FormatSettings> read(const IniFile &settings, const FormatSettings &inForce,
                                   QString *damage = nullptr,
                                   const QLocale &system = QLocale::system());

// True when `recorded` is what an earlier start made of the formats of
// `locale`, taking them for unusable where they were not: a date separator
// that was the decimal one (or a direction mark) replaced by "/" (or "-"),
// a time separator that was the date's or the decimal one by the first of
// ":", ".", "-" apart from both; the date and time otherwise in the same
// order, as the locale's or made plain.
bool replacedAtAnEarlierStart(const FormatSettings &recorded, const QLocale &locale);

} // namespace UnrecordedFormats
