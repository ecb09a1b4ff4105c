/*
 * Keeps the one-time format record for files without their own: recordOnce writes it only where no
 * record, even a damaged one, exists. read returns it, but swaps in the system locale's own
 * formats when replacedOwn matches the record to an earlier start's repair of them. The match
 * compares separators, AM/PM markers and the number order of a sample date and time.
 */
#include "base/unrecordedformats.h"

#include <QStringList>

#include "base/formatconversion.h"
#include "base/inifile.h"

namespace UnrecordedFormats {

namespace {

// The separator an earlier start took from a locale's pattern: its first
// character that is no letter, digit or blank, quoted texts included.
QChar earlierSeparator(const QString &qtPattern, QChar fallback) {
    // An apostrophe opens or closes a quoted text whose characters are skipped: "dd'.'MM/yyyy"
    // gives '/'.
    bool quoted = false;
    for (const QChar c : qtPattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetterOrNumber() && !c.isSpace())
            return c;
    }
    return fallback;
}

// The numbers a text shows, in their order: how a date or time is laid out
// however it is spelled.
QStringList numbersOf(const QString &text) {
    QStringList runs;
    QString run;
    // The appended blank closes a run that ends the text: "24.12.2031 13:05" gives 24, 12, 2031,
    // 13, 05.
    for (const QChar c : text + u' ') {
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            run += c;
        } else if (!run.isEmpty()) {
            runs << run;
            run.clear();
        }
    }
    return runs;
}

} // namespace

namespace {
// The same, given the locale's own formats.
bool replacedOwn(const FormatSettings &recorded, const QLocale &locale, const FormatSettings &own) {
    if (sameValueFormats(recorded, own))
        return false; // nothing was replaced
    const QChar decimal = own.decimalSeparator();
    QChar date = earlierSeparator(locale.dateFormat(QLocale::ShortFormat), u'/');
    // A separator that checkSeparator answers with a message falls back to '/'.
    if (!FormatSettings::checkSeparator(date).isEmpty())
        date = u'/';
    // A format character or the decimal separator gives way to '/', or to '-' when the decimal is
    // '/'.
    if (date.category() == QChar::Other_Format || date == decimal)
        date = decimal == u'/' ? u'-' : u'/';
    QChar time = earlierSeparator(locale.timeFormat(QLocale::LongFormat), u':');
    // For example, date '.', decimal ',' and time '.' yields ':'.
    if (time == date || time == decimal)
        for (const QChar c : {u':', u'.', u'-'})
            if (c != date && c != decimal) {
                time = c;
                break;
            }
    // Every number differs (24, 12, 2031; 13, 5, 7), so their order tells the fields apart, and a
    // 12-hour clock shows 1 for 13.
    const QDate day(2031, 12, 24);
    const QTime afternoon(13, 5, 7);
    // Markers match when equal to the locale's or the plain AM and PM.
    const bool markers = (recorded.timeAMString() == own.timeAMString() &&
                          recorded.timePMString() == own.timePMString()) ||
                         (recorded.timeAMString() == QStringLiteral("AM") &&
                          recorded.timePMString() == QStringLiteral("PM"));
    return recorded.dateSeparator() == date && recorded.timeSeparator() == time &&
           recorded.decimalSeparator() == decimal && markers &&
           numbersOf(recorded.formatDate(day)) == numbersOf(own.formatDate(day)) &&
           numbersOf(recorded.formatTime(afternoon)) == numbersOf(own.formatTime(afternoon));
}
} // namespace

bool replacedAtAnEarlierStart(const FormatSettings &recorded, const QLocale &locale) {
    return replacedOwn(recorded, locale, FormatSettings::fromLocale(locale));
}

void recordOnce(IniFile &settings, const FormatSettings &formats) {
    const FormatRecord::Read read = FormatRecord::read(settings, formats, Section);
    if (read.formats || !read.damage.isEmpty())
        return;
    IniFile::Batch batch(settings);
    FormatRecord::write(batch, formats, Section);
    batch.commit();
}

std::optional<FormatSettings> read(const IniFile &settings, const FormatSettings &inForce,
                                   QString *damage, const QLocale &system) {
    FormatRecord::Read read = FormatRecord::read(settings, inForce, Section);
    if (damage)
        *damage = read.damage;
    if (read.formats) {
        FormatSettings own = FormatSettings::fromLocale(system);
        if (replacedOwn(*read.formats, system, own))
            return own;
    }
    return read.formats;
}

} // namespace UnrecordedFormats
