// Working out the fields of a damaged record of formats (see
// FormatRecord::workOut in base/formatconversion.h).
#include <QDir>
#include <QStringList>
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

// Whether the candidates, compared over the cells of `kind`, agree on one
// reading: those whose readable cells are not a strict part of another's
// must read every cell alike. The first of those is then in `*chosen`.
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
    std::vector<std::optional<QString>> r(n);
    cells([&](QStringView text, ValueKind k) {
        if (k != kind || text.trimmed().isEmpty())
            return;
        for (size_t i = 0; i < n; ++i)
            r[i] = readValue(text, kind, candidates[i]);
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
        return iOnly == 0 && jOnly > 0;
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

// Every combination of the choices put over `base`; empty when there are
// too many to be a working out.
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
                    if (v.compare(g.timePMString(), Qt::CaseInsensitive) == 0)
                        why = QStringLiteral("the PM text");
                    g.setTimeAMString(v);
                    break;
                case TimePMString:
                    if (v.compare(g.timeAMString(), Qt::CaseInsensitive) == 0)
                        why = QStringLiteral("the AM text");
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

} // namespace

WorkedOut workOut(const Read &read, const FormatSettings &inForce, const CellVisitor &cells) {
    const auto damaged = [&](Key k) { return !read.faults[size_t(k)].isEmpty(); };
    // The sound fields over a plain short date, as read() puts them.
    FormatSettings base = inForce;
    base.setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    if (!damaged(DecimalSeparator))
        base.setDecimalSeparator(read.values[DecimalSeparator].at(0));
    if (!damaged(DateSeparator))
        base.setDateSeparator(read.values[DateSeparator].at(0));
    if (!damaged(TimeSeparator))
        base.setTimeSeparator(read.values[TimeSeparator].at(0));
    if (!damaged(ShortDateFormat))
        base.setShortDateFormat(read.values[ShortDateFormat]);
    if (!damaged(LongTimeFormat))
        base.setLongTimeFormat(read.values[LongTimeFormat]);
    if (!damaged(TimeAMString))
        base.setTimeAMString(read.values[TimeAMString]);
    if (!damaged(TimePMString))
        base.setTimePMString(read.values[TimePMString]);

    // What the cells show: the separators after their first numbers, the
    // markers after their times.
    QString dateSeps, timeSeps, decimals;
    QStringList markers;
    const CellVisitor none = [](const auto &) {};
    (cells ? cells : none)([&](QStringView text, ValueKind kind) {
        if (kind == ValueKind::Number) {
            // Between two digits: the decimal separator (no number holds another).
            for (qsizetype i = 1; i + 1 < text.size(); ++i)
                if (isDigit(text.at(i - 1)) && isDigit(text.at(i + 1)) && !isDigit(text.at(i)) &&
                    text.at(i).toLower() != u'e')
                    note(decimals, text.at(i));
            return;
        }
        note(dateSeps, afterFirstNumber(text));
        const QStringView time = timePart(text);
        if (time.isEmpty())
            return;
        note(timeSeps, afterFirstNumber(time));
        const QString marker = markerOf(time);
        if (!marker.isEmpty() && markers.size() < MaxSeen &&
            !markers.contains(marker, Qt::CaseInsensitive))
            markers << marker;
    });
    const auto asList = [](const QString &chars, const QString &fallback) {
        QStringList out;
        for (const QChar c : chars)
            out << QString(c);
        return out.isEmpty() ? QStringList{fallback} : out;
    };

    // Choices taken from the cells, or from their silence, need the cells.
    bool datesFromCells = false;
    std::vector<Choices> dateChoices;
    if (damaged(ShortDateFormat))
        dateChoices.push_back({ShortDateFormat,
                               {QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yyyy"),
                                QStringLiteral("yyyy/mm/dd")}});
    // A format that shows its separator gives it (":" stands for the time
    // separator as "/" does for the date's); else the cells do.
    const auto separatorChoices = [&](Key sep, Key pattern, const QString &format,
                                      const QString &seen, const QString &fallback) {
        if (!damaged(sep))
            return;
        const QString shown =
            damaged(pattern) ? QString() : literalSeparators(format).remove(u':');
        datesFromCells = datesFromCells || shown.isEmpty();
        dateChoices.push_back({sep, asList(shown.isEmpty() ? seen : shown.left(1), fallback)});
    };
    separatorChoices(DateSeparator, ShortDateFormat, base.shortDateFormat(), dateSeps,
                     QStringLiteral("/"));
    separatorChoices(TimeSeparator, LongTimeFormat, base.longTimeFormat(), timeSeps,
                     QStringLiteral(":"));
    datesFromCells = datesFromCells || damaged(ShortDateFormat) || damaged(LongTimeFormat) ||
                     damaged(TimeAMString) || damaged(TimePMString);
    if (damaged(LongTimeFormat))
        dateChoices.push_back({LongTimeFormat,
                               {markers.isEmpty() ? QStringLiteral("hh:nn:ss")
                                                  : QStringLiteral("h:nn:ss ampm")}});
    // A marker stands for one half of the day: "AM" and "PM" never for the other.
    const auto markerChoices = [&](Key k, const QString &own, const QString &others) {
        QStringList out;
        for (const QString &m : markers)
            if (m.compare(others, Qt::CaseInsensitive) != 0 &&
                (damaged(k == TimeAMString ? TimePMString : TimeAMString) ||
                 m.compare(k == TimeAMString ? base.timePMString() : base.timeAMString(),
                           Qt::CaseInsensitive) != 0))
                out << m;
        return out.isEmpty() ? QStringList{own} : out;
    };
    if (damaged(TimeAMString))
        dateChoices.push_back(
            {TimeAMString, markerChoices(TimeAMString, QStringLiteral("AM"), QStringLiteral("PM"))});
    if (damaged(TimePMString))
        dateChoices.push_back(
            {TimePMString, markerChoices(TimePMString, QStringLiteral("PM"), QStringLiteral("AM"))});

    WorkedOut out{base, false, false, {}, {}};
    QStringList unknown;
    if (!dateChoices.empty()) {
        const std::vector<FormatSettings> candidates = combine(base, dateChoices);
        size_t chosen = 0;
        if (candidates.empty() || (datesFromCells && !cells) ||
            !oneReading(candidates, ValueKind::Date, cells, &chosen)) {
            out.datesUnknown = true;
            unknown << QStringLiteral("the order and separators of its dates");
        } else {
            out.formats = candidates[chosen];
        }
    }
    if (damaged(DecimalSeparator)) {
        std::vector<FormatSettings> candidates =
            combine(out.formats, {{DecimalSeparator, asList(decimals, QStringLiteral("."))}});
        size_t chosen = 0;
        if (candidates.empty() || !cells ||
            !oneReading(candidates, ValueKind::Number, cells, &chosen)) {
            out.numbersUnknown = true;
            unknown << QStringLiteral("the decimal separator of its numbers");
        } else {
            out.formats = candidates[chosen];
        }
    }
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
    QStringList mend;
    for (int k = 0; k < KeyCount; ++k) {
        const bool forDates = k != DecimalSeparator;
        if (damaged(Key(k)) && (forDates ? out.datesUnknown : out.numbersUnknown))
            mend << mendLine(read, Key(k));
    }
    out.mend = mend.join(QStringLiteral("; "));
    return out;
}

} // namespace FormatRecord
