// Working out the fields of a damaged record of formats (see
// FormatRecord::workOut in base/formatconversion.h).
#include <QDir>
#include <QStringList>
#include <optional>
#include <vector>

#include "base/formatconversion.h"

namespace FormatRecord {

namespace {

// More ways to read than this are no working out but a guess.
constexpr size_t MaxCandidates = 64;
constexpr int MaxSeen = 4;

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Adds `c` to `seen` once, up to a few.
void note(QString &seen, QChar c) {
    if (!c.isNull() && !seen.contains(c) && seen.size() < MaxSeen)
        seen += c;
}

// The character after the first run of digits of `t` (and the direction
// marks beside it), when it is none of a digit, a blank or a letter.
QChar afterFirstNumber(QStringView t) {
    qsizetype i = 0;
    while (i < t.size() && !isDigit(t.at(i)))
        ++i;
    while (i < t.size() && isDigit(t.at(i)))
        ++i;
    while (i < t.size() && isDirectionMark(t.at(i)))
        ++i;
    if (i >= t.size() || t.at(i).isSpace() || t.at(i).isLetterOrNumber())
        return {};
    return t.at(i);
}

// The text after the first blank of a date cell: its time, if any.
QStringView timePart(QStringView t) {
    t = t.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    return blank < 0 ? QStringView() : t.mid(blank + 1).trimmed();
}

// The text after the last digit of a time: its marker, if any.
QString markerOf(QStringView time) {
    qsizetype i = time.size();
    while (i > 0 && !isDigit(time.at(i - 1)))
        --i;
    return time.mid(i).trimmed().toString();
}

// Cells that one reading reads and another does not prove it over the
// other only where they are not a lone few: at least one for every four
// cells that speak against it (those the other reads alone, and those the
// two read as different values). So one text "13/05/2026" among a file of
// days 12 or less, all of which read in both orders, is free text and no
// proof of an order in which every other day would read as another.
bool outweighs(long long only, long long against) {
    return only > 0 && only * 4 >= against;
}

// Whether the candidates, compared over the cells of `kind`, agree on one
// reading: those whose readable cells are not a strict part of another's
// (one the cells prove it over, see outweighs) must read every cell alike.
// The first of those is then in `*chosen`.
bool oneReading(const std::vector<FormatSettings> &candidates, ValueKind kind,
                const CellVisitor &cells, size_t *chosen) {
    const size_t n = candidates.size();
    *chosen = 0;
    if (n == 1)
        return true;
    if (!cells)
        return false; // no data to tell them apart
    // For each pair (i, j): cells only i reads, only j reads, both read otherwise.
    std::vector<long long> onlyFirst(n * n), onlySecond(n * n), differ(n * n);
    std::vector<std::optional<CellValue>> r(n);
    cells([&](QStringView text, ValueKind k) {
        if (k != kind || !tellsFormats(text, kind))
            return;
        for (size_t i = 0; i < n; ++i)
            r[i] = valueOf(text, kind, candidates[i]);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                if (r[i] && !r[j])
                    ++onlyFirst[i * n + j];
                else if (!r[i] && r[j])
                    ++onlySecond[i * n + j];
                else if (r[i] && *r[i] != *r[j])
                    ++differ[i * n + j];
            }
    });
    // i reads a strict part of what j reads.
    auto inside = [&](size_t i, size_t j) {
        const size_t a = std::min(i, j), b = std::max(i, j);
        const long long iOnly = i < j ? onlyFirst[a * n + b] : onlySecond[a * n + b];
        const long long jOnly = i < j ? onlySecond[a * n + b] : onlyFirst[a * n + b];
        return iOnly == 0 && outweighs(jOnly, differ[a * n + b]);
    };
    std::vector<size_t> widest;
    for (size_t i = 0; i < n; ++i) {
        bool covered = false;
        for (size_t j = 0; j < n && !covered; ++j)
            covered = j != i && inside(i, j);
        if (!covered)
            widest.push_back(i);
    }
    for (size_t x = 0; x < widest.size(); ++x)
        for (size_t y = x + 1; y < widest.size(); ++y) {
            const size_t k = widest[x] * n + widest[y];
            if (onlyFirst[k] || onlySecond[k] || differ[k])
                return false;
        }
    *chosen = widest.front();
    return true;
}

// The texts a candidate value may take for field `k` (a damaged one).
struct Choices {
    Key key;
    QStringList values;
};

// Every combination of the choices put over `base` that passes the check of
// the settings dialog; empty when there are too many to be a working out.
std::vector<FormatSettings> combine(const FormatSettings &base,
                                    const std::vector<Choices> &choices) {
    std::vector<FormatSettings> out{base};
    for (const Choices &c : choices) {
        std::vector<FormatSettings> next;
        for (const FormatSettings &f : out)
            for (const QString &v : c.values) {
                FormatSettings g = f;
                QString why;
                switch (c.key) {
                case ShortDateFormat:
                    why = g.setShortDateFormat(v);
                    break;
                case DateSeparator:
                    why = g.setDateSeparator(v.at(0));
                    break;
                case TimeSeparator:
                    why = g.setTimeSeparator(v.at(0));
                    break;
                case LongTimeFormat:
                    g.setLongTimeFormat(v);
                    break;
                case TimeAMString:
                    g.setTimeAMString(v);
                    break;
                case TimePMString:
                    g.setTimePMString(v);
                    break;
                default:
                    why = g.setDecimalSeparator(v.at(0));
                }
                if (why.isEmpty())
                    next.push_back(std::move(g));
                if (next.size() > MaxCandidates)
                    return {};
            }
        out = std::move(next);
    }
    std::erase_if(out, [](const FormatSettings &f) {
        return checkValueFormats(f, TimesReadBack::WhenCarriedOver).has_value();
    });
    return out;
}

// Where to mend `k` in the record's file, as the box says it.
QString mendLine(const Read &read, Key k) {
    const QString file = QDir::toNativeSeparators(read.fileName);
    const int line = read.lines[size_t(k)];
    if (read.values[size_t(k)].isEmpty() && read.faults[size_t(k)] == u"it is missing")
        return QStringLiteral("add the line \"%1=\" to the section [%2] of %3 (line %4)")
            .arg(keyName(k), read.section, file)
            .arg(line);
    return QStringLiteral("mend the line \"%1=\" of the section [%2] in %3 (line %4)")
        .arg(keyName(k), read.section, file)
        .arg(line);
}

// What the cells show: the separators after their first numbers, the
// markers after their times.
struct Seen {
    QString dateSeps, timeSeps, decimals;
    QStringList markers;
};
Seen seenIn(const CellVisitor &cells) {
    Seen seen;
    if (!cells)
        return seen;
    cells([&](QStringView text, ValueKind kind) {
        if (!tellsFormats(text, kind))
            return;
        if (kind == ValueKind::Number) {
            // Between two digits: the decimal separator (no number holds another).
            for (qsizetype i = 1; i + 1 < text.size(); ++i)
                if (isDigit(text.at(i - 1)) && isDigit(text.at(i + 1)) && !isDigit(text.at(i)) &&
                    text.at(i).toLower() != u'e')
                    note(seen.decimals, text.at(i));
            return;
        }
        note(seen.dateSeps, afterFirstNumber(text));
        // Free text ("next spring") has no time, nor a marker.
        const QStringView time = timePart(text);
        if (time.isEmpty() || !isDigit(time.front()))
            return;
        note(seen.timeSeps, afterFirstNumber(time));
        const QString marker = markerOf(time);
        if (!marker.isEmpty() && seen.markers.size() < MaxSeen &&
            !seen.markers.contains(marker, Qt::CaseInsensitive))
            seen.markers << marker;
    });
    return seen;
}

QStringList asList(const QString &chars, const QString &fallback) {
    QStringList out;
    for (const QChar c : chars)
        out << QString(c);
    return out.isEmpty() ? QStringList{fallback} : out;
}

// True when a long time format shows a morning or afternoon marker. Only
// then is a text after the cells' times a marker: bg writes "13:05:07 ч."
// and fr_CH "13.05:07 h", a word of the format after every time.
bool showsMarker(const QString &longTime) {
    const QString lower = longTime.toLower();
    return lower.contains(QStringLiteral("ampm")) || lower.contains(QStringLiteral("am/pm")) ||
           lower.contains(QStringLiteral("a/p"));
}

// The sound fields of `read` over a plain short date, as read() puts them.
FormatSettings baseOf(const Read &read, const FormatSettings &inForce) {
    const auto sound = [&](Key k) { return read.faults[size_t(k)].isEmpty(); };
    FormatSettings base = inForce;
    base.setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    if (sound(DecimalSeparator))
        base.setDecimalSeparator(read.values[DecimalSeparator].at(0));
    if (sound(DateSeparator))
        base.setDateSeparator(read.values[DateSeparator].at(0));
    if (sound(TimeSeparator))
        base.setTimeSeparator(read.values[TimeSeparator].at(0));
    if (sound(ShortDateFormat))
        base.setShortDateFormat(read.values[ShortDateFormat]);
    if (sound(LongTimeFormat))
        base.setLongTimeFormat(read.values[LongTimeFormat]);
    if (sound(TimeAMString))
        base.setTimeAMString(read.values[TimeAMString]);
    if (sound(TimePMString))
        base.setTimePMString(read.values[TimePMString]);
    return base;
}

// The values the damaged date fields of `read` may take; `*fromCells` is
// set where only the cells can tell them.
std::vector<Choices> dateChoicesOf(const Read &read, const FormatSettings &base, const Seen &seen,
                                   bool *fromCells) {
    const auto damaged = [&](Key k) { return !read.faults[size_t(k)].isEmpty(); };
    std::vector<Choices> choices;
    if (damaged(ShortDateFormat))
        choices.push_back({ShortDateFormat,
                           {QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yyyy"),
                            QStringLiteral("yyyy/mm/dd")}});
    // A format that shows its separator gives it (":" stands for the time
    // separator as "/" does for the date's); else the cells do.
    *fromCells = false;
    const auto separatorChoices = [&](Key sep, Key pattern, const QString &format,
                                      const QString &cellsShow, const QString &fallback) {
        if (!damaged(sep))
            return;
        const QString shown =
            damaged(pattern) ? QString() : literalSeparators(format).remove(u':');
        *fromCells = *fromCells || shown.isEmpty();
        choices.push_back({sep, asList(shown.isEmpty() ? cellsShow : shown.left(1), fallback)});
    };
    separatorChoices(DateSeparator, ShortDateFormat, base.shortDateFormat(), seen.dateSeps,
                     QStringLiteral("/"));
    separatorChoices(TimeSeparator, LongTimeFormat, base.longTimeFormat(), seen.timeSeps,
                     QStringLiteral(":"));
    *fromCells = *fromCells || damaged(ShortDateFormat) || damaged(LongTimeFormat) ||
                 damaged(TimeAMString) || damaged(TimePMString);
    if (damaged(LongTimeFormat))
        choices.push_back({LongTimeFormat,
                           {seen.markers.isEmpty() ? QStringLiteral("hh:nn:ss")
                                                   : QStringLiteral("h:nn:ss ampm")}});
    // A text after the times is a marker only where the long time format
    // shows one; else it is the format's own text, and the lost AM or PM
    // text shows nowhere. A marker stands for one half of the day: "AM" and
    // "PM" never for the other.
    const bool markersShown = damaged(LongTimeFormat) ? !seen.markers.isEmpty()
                                                      : showsMarker(base.longTimeFormat());
    const auto markerChoices = [&](Key k, const QString &own, const QString &others) {
        QStringList out;
        for (const QString &m : markersShown ? seen.markers : QStringList())
            if (m.compare(others, Qt::CaseInsensitive) != 0 &&
                (damaged(k == TimeAMString ? TimePMString : TimeAMString) ||
                 m.compare(k == TimeAMString ? base.timePMString() : base.timeAMString(),
                           Qt::CaseInsensitive) != 0))
                out << m;
        return out.isEmpty() ? QStringList{own} : out;
    };
    if (damaged(TimeAMString))
        choices.push_back(
            {TimeAMString, markerChoices(TimeAMString, QStringLiteral("AM"), QStringLiteral("PM"))});
    if (damaged(TimePMString))
        choices.push_back(
            {TimePMString, markerChoices(TimePMString, QStringLiteral("PM"), QStringLiteral("AM"))});
    return choices;
}

WorkedOut workOutSeen(const Read &read, const FormatSettings &inForce, const CellVisitor &cells,
                      const Seen &seen) {
    const auto damaged = [&](Key k) { return !read.faults[size_t(k)].isEmpty(); };
    const FormatSettings base = baseOf(read, inForce);

    bool datesFromCells = false;
    const std::vector<Choices> dateChoices = dateChoicesOf(read, base, seen, &datesFromCells);

    WorkedOut out{base, false, false, {}, {}};
    QStringList unknown;
    if (read.datesDoubtful) {
        out.datesUnknown = true;
    } else if (!dateChoices.empty()) {
        const std::vector<FormatSettings> candidates = combine(base, dateChoices);
        size_t chosen = 0;
        if (candidates.empty() || (datesFromCells && !cells) ||
            !oneReading(candidates, ValueKind::Date, cells, &chosen))
            out.datesUnknown = true;
        else
            out.formats = candidates[chosen];
    }
    if (out.datesUnknown)
        unknown << QStringLiteral("the order and separators of its dates");
    if (read.numbersDoubtful) {
        out.numbersUnknown = true;
    } else if (damaged(DecimalSeparator)) {
        std::vector<FormatSettings> candidates = combine(
            out.formats, {{DecimalSeparator, asList(seen.decimals, QStringLiteral("."))}});
        size_t chosen = 0;
        if (candidates.empty() || !cells ||
            !oneReading(candidates, ValueKind::Number, cells, &chosen))
            out.numbersUnknown = true;
        else
            out.formats = candidates[chosen];
    }
    if (out.numbersUnknown)
        unknown << QStringLiteral("the decimal separator of its numbers");
    // What is not known is read as in force: nothing of that kind is
    // carried over.
    if (out.datesUnknown) {
        FormatSettings f = inForce;
        f.setDecimalSeparator(out.formats.decimalSeparator());
        out.formats = f;
    }
    if (out.numbersUnknown)
        out.formats.setDecimalSeparator(inForce.decimalSeparator());

    if (unknown.isEmpty()) {
        out.note = read.damage + QStringLiteral("; what it lacks was worked out from its other "
                                                "fields and the file's own cells");
        return out;
    }
    out.note = read.damage + QStringLiteral("; the file's own cells do not tell ") +
               unknown.join(QStringLiteral(" nor "));
    // The fields to mend: those the unknown kind needs.
    QStringList mend, lines;
    for (int k = 0; k < KeyCount; ++k) {
        const bool forDates = k != DecimalSeparator;
        if (damaged(Key(k)) && (forDates ? out.datesUnknown : out.numbersUnknown)) {
            mend << mendLine(read, Key(k));
            lines << QStringLiteral("\"%1=\"").arg(keyName(Key(k)));
        }
    }
    out.mend = read.assumed ? QStringLiteral("add to %1 a section [%2] with the lines %3")
                                  .arg(QDir::toNativeSeparators(read.fileName), read.section,
                                       lines.join(QStringLiteral(", ")))
                            : mend.join(QStringLiteral("; "));
    return out;
}

// The fields the cells of `kind` are read by.
std::vector<Key> fieldsOf(ValueKind kind) {
    if (kind == ValueKind::Number)
        return {DecimalSeparator};
    return {ShortDateFormat, DateSeparator, TimeSeparator, LongTimeFormat, TimeAMString,
            TimePMString};
}

// The other ways than `now` to read the cells of `kind`: the formats in
// force, and those worked out from the cells alone (every field of the
// kind lost).
std::vector<FormatSettings> otherReadings(const Read &read, const FormatSettings &now,
                                          ValueKind kind, const FormatSettings &inForce,
                                          const Seen &seen) {
    std::vector<FormatSettings> others;
    if (kind == ValueKind::Number) {
        others = combine(now, {{DecimalSeparator, asList(seen.decimals, QStringLiteral("."))}});
    } else {
        Read none = read;
        for (const Key k : fieldsOf(kind))
            none.faults[size_t(k)] = QStringLiteral("lost");
        const FormatSettings base = baseOf(none, inForce);
        bool fromCells = false;
        others = combine(base, dateChoicesOf(none, base, seen, &fromCells));
    }
    others.push_back(inForce);
    return others;
}

// True when every cell of `kind` that may tell reads in `now`: the common
// case, checked without making a value of any cell.
bool allRead(const FormatSettings &now, ValueKind kind, const CellVisitor &cells) {
    bool unread = false;
    cells([&](QStringView text, ValueKind k) {
        if (!unread && k == kind && tellsFormats(text, kind) && !reads(text, kind, now))
            unread = true;
    });
    return !unread;
}

// True when the cells of `kind` contradict `now`: some do not read in it
// but read in one of `others`, and those outweigh the cells `now` alone
// reads or reads as other values.
bool contradicted(const FormatSettings &now, ValueKind kind,
                  const std::vector<FormatSettings> &others, const CellVisitor &cells) {
    if (allRead(now, kind, cells))
        return false;
    const size_t n = others.size();
    std::vector<long long> onlyOther(n), onlyNow(n), differ(n);
    cells([&](QStringView text, ValueKind k) {
        if (k != kind || !tellsFormats(text, kind))
            return;
        const auto mine = valueOf(text, kind, now);
        for (size_t i = 0; i < n; ++i) {
            const auto theirs = valueOf(text, kind, others[i]);
            if (theirs && !mine)
                ++onlyOther[i];
            else if (mine && !theirs)
                ++onlyNow[i];
            else if (mine && *mine != *theirs)
                ++differ[i];
        }
    });
    for (size_t i = 0; i < n; ++i)
        if (outweighs(onlyOther[i], onlyNow[i] + differ[i]))
            return true;
    return false;
}

// The order of the day, month and year in a short date pattern ("DMY").
QString orderOf(const QString &pattern) {
    QString order;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        const QChar l = c.toLower();
        const QChar field = l == u'd' ? u'D' : l == u'm' ? u'M' : l == u'y' ? u'Y' : QChar();
        if (!field.isNull() && !order.contains(field))
            order += field;
    }
    return order;
}

// The date cells `now` does not read that only another order of day, month
// and year reads: one of `others` in another order reads them, and the same
// in the order of `now` does not.
long long inAnotherOrderOnly(const FormatSettings &now, const std::vector<FormatSettings> &others,
                             const CellVisitor &cells) {
    const QString order = orderOf(now.shortDateFormat());
    std::vector<std::pair<FormatSettings, FormatSettings>> pairs;
    for (const FormatSettings &other : others) {
        if (orderOf(other.shortDateFormat()) == order)
            continue;
        FormatSettings inOrder = other;
        if (inOrder.setShortDateFormat(now.shortDateFormat()).isEmpty())
            pairs.emplace_back(other, std::move(inOrder));
    }
    long long count = 0;
    cells([&](QStringView text, ValueKind k) {
        if (k != ValueKind::Date || !tellsFormats(text, k) || reads(text, k, now))
            return;
        for (const auto &[other, inOrder] : pairs)
            if (reads(text, k, other) && !reads(text, k, inOrder)) {
                ++count;
                return;
            }
    });
    return count;
}

} // namespace

WorkedOut workOut(const Read &read, const FormatSettings &inForce, const CellVisitor &cells) {
    return workOutSeen(read, inForce, cells, seenIn(cells));
}

Read believe(Read read, const FormatSettings &inForce, const CellVisitor &cells) {
    if (!cells || (!read.recorded && !read.assumed))
        return read;
    // What the cells show is gathered only when a record does not stand as
    // it is: a record the cells bear out costs one look at each.
    std::optional<Seen> seenOnce;
    const auto seenCells = [&]() -> const Seen & {
        if (!seenOnce)
            seenOnce = seenIn(cells);
        return *seenOnce;
    };
    const QString notRead = QStringLiteral("the file's own cells do not read in it");
    bool changed = false;
    for (const ValueKind kind : {ValueKind::Date, ValueKind::Number}) {
        const auto unknownIn = [&](const WorkedOut &w) {
            return kind == ValueKind::Date ? w.datesUnknown : w.numbersUnknown;
        };
        const auto readingOf = [&](const Read &r) {
            return r.formats ? WorkedOut{*r.formats, false, false, {}, {}}
                             : workOutSeen(r, inForce, cells, seenCells());
        };
        const WorkedOut now = readingOf(read);
        if (unknownIn(now) || allRead(now.formats, kind, cells))
            continue;
        std::vector<Key> sound;
        for (const Key k : fieldsOf(kind))
            if (read.faults[size_t(k)].isEmpty())
                sound.push_back(k);
        const auto without = [&](const std::vector<Key> &fields, const QString &why = QString()) {
            Read r = read;
            for (const Key k : fields)
                if (why.isEmpty() || r.faults[size_t(k)].isEmpty())
                    r.faults[size_t(k)] = why.isEmpty() ? notRead : why;
            r.formats.reset();
            return r;
        };
        const std::vector<FormatSettings> others =
            otherReadings(read, now.formats, kind, inForce, seenCells());
        if (!contradicted(now.formats, kind, others, cells)) {
            // Dates that only another order reads, too few to prove it:
            // the order is not known, neither this one nor the other. A
            // lone such text among the others is free text.
            if (kind == ValueKind::Date && inAnotherOrderOnly(now.formats, others, cells) > 1) {
                changed = true;
                read = without(read.assumed ? sound : std::vector<Key>{ShortDateFormat},
                               QStringLiteral("dates of the file's own cells read only in "
                                              "another order, too few to tell it"));
                read.datesDoubtful = true;
            }
            continue;
        }
        changed = true;
        // The fewest sound fields that, worked out from the cells, read
        // them without contradiction; failing that, the fewest the cells
        // cannot tell.
        // Formats assumed for a file without a record that its cells
        // contradict were not the file's: none of their fields of the kind
        // stands.
        std::vector<std::vector<Key>> tries;
        if (!read.assumed) {
            for (const Key k : sound)
                tries.push_back({k});
            for (size_t a = 0; a < sound.size(); ++a)
                for (size_t b = a + 1; b < sound.size(); ++b)
                    tries.push_back({sound[a], sound[b]});
        }
        if (sound.size() > 2 || read.assumed)
            tries.push_back(sound);
        std::optional<Read> found, untold;
        for (size_t i = 0; i < tries.size() && !found; ++i) {
            // A smaller set the cells cannot tell goes before a larger one.
            if (untold && i > 0 && tries[i].size() > tries[i - 1].size())
                break;
            Read r = without(tries[i]);
            const WorkedOut t = workOutSeen(r, inForce, cells, seenCells());
            if (unknownIn(t)) {
                if (!untold)
                    untold = std::move(r);
            } else if (!contradicted(t.formats, kind,
                                     otherReadings(r, t.formats, kind, inForce, seenCells()),
                                     cells)) {
                found = std::move(r);
            }
        }
        if (found) {
            read = std::move(*found);
        } else if (untold) {
            read = std::move(*untold);
        } else {
            // Every working out is contradicted: the kind is not known.
            read = without(sound);
            (kind == ValueKind::Date ? read.datesDoubtful : read.numbersDoubtful) = true;
        }
    }
    if (changed) {
        read.formats.reset();
        read.damage = damageOf(read);
    }
    return read;
}

} // namespace FormatRecord
