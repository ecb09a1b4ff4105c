#include "storage/gridtextfile.h"

#include "base/fqexception.h"
#include "grid/gridmodel.h"
#include "platform/filereading.h"
#include "platform/filewriting.h"
#include "platform/memory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <vector>

namespace {

constexpr char16_t kLineBreak = u'|';
constexpr char16_t kQuote = u'"';
constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
// A line longer than this is refused rather than risking the memory of the
// whole machine on a damaged file (cells keep 32-bit offsets as well).
constexpr qsizetype kMaxLineUnits = qsizetype(256) * 1024 * 1024;

// A growable buffer of code units; cheaper than QString for the hot loop.
class UnitBuffer {
public:
    qsizetype size() const { return size_; }
    char16_t *data() { return data_.get(); }
    const char16_t *data() const { return data_.get(); }
    void clear() { size_ = 0; }
    void truncate(qsizetype n) { size_ = n; }
    // Room for n more units behind the last, which extend() then takes.
    char16_t *room(qsizetype n) {
        char16_t *p = grow(n);
        size_ -= n;
        return p;
    }
    void extend(qsizetype n) { size_ += n; }
    char16_t *grow(qsizetype n) {
        if (size_ + n > capacity_)
            reserveMore(n);
        char16_t *p = data_.get() + size_;
        size_ += n;
        return p;
    }
    void append(const char16_t *p, qsizetype n) {
        if (n > 0) // an empty buffer has no storage to copy to
            std::memcpy(grow(n), p, size_t(n) * sizeof(char16_t));
    }
    void push(char16_t c) { *grow(1) = c; }

private:
    Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void reserveMore(qsizetype n) {
        if (size_ + n > kMaxLineUnits)
            throw FqException(QStringLiteral("A line of the file is too long"),
                              QStringLiteral("EInOutError"));
        qsizetype cap = std::max<qsizetype>(capacity_ * 2, 256);
        while (cap < size_ + n)
            cap *= 2;
        platform::ensureRoomFor(size_t(cap) * sizeof(char16_t));
        std::unique_ptr<char16_t[]> fresh(new char16_t[size_t(cap)]); // left uninitialised
        if (size_)
            std::memcpy(fresh.get(), data_.get(), size_t(size_) * sizeof(char16_t));
        data_ = std::move(fresh);
        capacity_ = cap;
    }

    std::unique_ptr<char16_t[]> data_;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

template <size_t N> bool isWord(QStringView field, const char16_t (&word)[N]) {
    return field.size() == qsizetype(N - 1) &&
           std::memcmp(field.utf16(), word, (N - 1) * sizeof(char16_t)) == 0;
}

// How a check-box cell is stored and written.
bool isStoredCheck(QStringView field) {
    return isWord(field, u"True") || isWord(field, u"False");
}

// The first unit in [p, end) that is one of `units`, or end.
template <size_t N>
const char16_t *findFirstOf(const char16_t *p, const char16_t *end,
                            const std::array<char16_t, N> &units) {
#if defined(__SSE2__)
    __m128i wanted[N];
    for (size_t i = 0; i < N; ++i)
        wanted[i] = _mm_set1_epi16(short(units[i]));
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i hit = _mm_cmpeq_epi16(v, wanted[0]);
        for (size_t i = 1; i < N; ++i)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, wanted[i]));
        if (const unsigned m = unsigned(_mm_movemask_epi8(hit)))
            return p + (__builtin_ctz(m) >> 1);
    }
#endif
    for (; p < end; ++p)
        for (char16_t u : units)
            if (*p == u)
                return p;
    return end;
}

enum class Encoding { Latin1, Utf16Le, Utf16Be };

Encoding detect(const uchar *p, qsizetype n) {
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        return Encoding::Utf16Le;
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return Encoding::Utf16Be;
    return Encoding::Latin1;
}

// Turns raw bytes into code units in the machine's order; returns the bytes
// left over (an odd last byte of a UTF-16 block).
qsizetype decodeBlock(Encoding enc, const uchar *p, qsizetype n, UnitBuffer &out) {
    switch (enc) {
    case Encoding::Latin1: {
        char16_t *o = out.grow(n);
        for (qsizetype i = 0; i < n; ++i)
            o[i] = p[i];
        return 0;
    }
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        const qsizetype units = n / 2;
        if (units == 0)
            return n; // a file of the mark alone leaves the buffer without storage
        char16_t *o = out.grow(units);
        const bool swap = (enc == Encoding::Utf16Le) != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
        if (!swap) {
            std::memcpy(o, p, size_t(units) * 2);
        } else {
            for (qsizetype i = 0; i < units; ++i)
                o[i] = char16_t((p[2 * i] << 8) | p[2 * i + 1]);
        }
        return n % 2;
    }
    }
    return 0;
}

// Where the units the reader acts on stand in a run of input, one bit per
// unit: line feeds, separators, and the units that make a line need the
// state machine (quote, "|", carriage return).
class UnitMarks {
public:
    std::vector<quint64> lf, sep, odd;

    void compute(const char16_t *p, qsizetype n, char16_t sepUnit) {
        const size_t words = size_t((n + 63) / 64);
        lf.resize(words);
        sep.resize(words);
        odd.resize(words);
        size_t w = 0;
#if defined(__SSE2__)
        // The units are narrowed to bytes with saturation, which keeps every
        // unit below 0x7F as it is and turns the others into 0x7F or 0x80.
        if (sepUnit < 0x7F) {
            const qsizetype full = n / 64;
            if (haveAvx2())
                marksAvx2(p, full, sepUnit);
            else
                marksSse2(p, full, sepUnit);
            w = size_t(full);
        }
#endif
        for (; w < words; ++w) {
            quint64 l = 0, s = 0, o = 0;
            const qsizetype base = qsizetype(w) * 64;
            const int count = int(std::min<qsizetype>(64, n - base));
            for (int i = 0; i < count; ++i) {
                const char16_t c = p[base + i];
                const quint64 bit = quint64(1) << i;
                if (c == kLF)
                    l |= bit;
                if (c == sepUnit)
                    s |= bit;
                if (c == kQuote || c == kLineBreak || c == kCR)
                    o |= bit;
            }
            lf[w] = l;
            sep[w] = s;
            odd[w] = o;
        }
    }

    // The first line feed at or after `from`, or n when none.
    qsizetype nextLf(qsizetype from, qsizetype n) const {
        size_t w = size_t(from >> 6);
        quint64 m = lf[w] & (~quint64(0) << (from & 63));
        while (!m) {
            if (++w >= lf.size())
                return n;
            m = lf[w];
        }
        return std::min(qsizetype(w) * 64 + qsizetype(std::countr_zero(m)), n);
    }

    // The first line feed, quote, "|", carriage return or, when `seps`,
    // separator in [from, to); `to` when none.
    qsizetype nextSpecial(qsizetype from, qsizetype to, bool seps) const {
        const quint64 sepMask = seps ? ~quint64(0) : 0;
        size_t w = size_t(from >> 6);
        quint64 m = (lf[w] | odd[w] | (sep[w] & sepMask)) & (~quint64(0) << (from & 63));
        while (!m) {
            if (qsizetype(++w) * 64 >= to)
                return to;
            m = lf[w] | odd[w] | (sep[w] & sepMask);
        }
        return std::min(qsizetype(w) * 64 + qsizetype(std::countr_zero(m)), to);
    }

    // The bits of word w that fall in [from, to).
    static quint64 range(size_t w, qsizetype from, qsizetype to) {
        const qsizetype base = qsizetype(w) * 64;
        const qsizetype lo = std::max(from, base) - base;
        const qsizetype hi = std::min(to, base + 64) - base;
        const quint64 upTo = hi >= 64 ? ~quint64(0) : (quint64(1) << hi) - 1;
        return upTo & (~quint64(0) << lo);
    }

private:
#if defined(__SSE2__)
    static bool haveAvx2() {
        static const bool have = __builtin_cpu_supports("avx2");
        return have;
    }

    void marksSse2(const char16_t *p, qsizetype words, char16_t sepUnit) {
        const __m128i vsep = _mm_set1_epi8(char(sepUnit));
        const __m128i vlf = _mm_set1_epi8(char(kLF));
        const __m128i vbar = _mm_set1_epi8(char(kLineBreak));
        const __m128i vquote = _mm_set1_epi8(char(kQuote));
        const __m128i vcr = _mm_set1_epi8(char(kCR));
        for (qsizetype w = 0; w < words; ++w, p += 64) {
            quint64 l = 0, s = 0, o = 0;
            for (int part = 0; part < 4; ++part) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * part));
                const __m128i b =
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * part + 8));
                const __m128i v = _mm_packs_epi16(a, b);
                const int shift = 16 * part;
                l |= quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vlf)))) << shift;
                s |= quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vsep)))) << shift;
                o |= quint64(quint16(_mm_movemask_epi8(_mm_or_si128(
                         _mm_or_si128(_mm_cmpeq_epi8(v, vbar), _mm_cmpeq_epi8(v, vquote)),
                         _mm_cmpeq_epi8(v, vcr)))))
                     << shift;
            }
            lf[size_t(w)] = l;
            sep[size_t(w)] = s;
            odd[size_t(w)] = o;
        }
    }

    __attribute__((target("avx2"))) void marksAvx2(const char16_t *p, qsizetype words,
                                                   char16_t sepUnit) {
        const __m256i vsep = _mm256_set1_epi8(char(sepUnit));
        const __m256i vlf = _mm256_set1_epi8(char(kLF));
        const __m256i vbar = _mm256_set1_epi8(char(kLineBreak));
        const __m256i vquote = _mm256_set1_epi8(char(kQuote));
        const __m256i vcr = _mm256_set1_epi8(char(kCR));
        for (qsizetype w = 0; w < words; ++w, p += 64) {
            quint64 l = 0, s = 0, o = 0;
            for (int part = 0; part < 2; ++part) {
                const __m256i a =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32 * part));
                const __m256i b =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32 * part + 16));
                // The pack works within 128-bit lanes; the permute puts the
                // units back in order.
                const __m256i v = _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8);
                const int shift = 32 * part;
                l |= quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, vlf)))) << shift;
                s |= quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, vsep)))) << shift;
                o |= quint64(quint32(_mm256_movemask_epi8(_mm256_or_si256(
                         _mm256_or_si256(_mm256_cmpeq_epi8(v, vbar), _mm256_cmpeq_epi8(v, vquote)),
                         _mm256_cmpeq_epi8(v, vcr)))))
                     << shift;
            }
            lf[size_t(w)] = l;
            sep[size_t(w)] = s;
            odd[size_t(w)] = o;
        }
    }
#endif
};

// The reader's rules, a line at a time. A plain line (no quote, no "|", no
// carriage return but the one before its line feed, no more fields than
// columns, check-box and integer cells already in their stored form) is
// taken over in one copy, separators and all. Any other line goes through
// the quote-counter state machine, which still copies runs of ordinary text
// and whole plain fields at a time.
class Reader {
public:
    Reader(GridModel &grid, QChar sep)
        : builder_(grid), sep_(sep.unicode()), columns_(grid.columns()) {
        kinds_.resize(size_t(columns_));
        for (int c = 0; c < columns_; ++c) {
            const ColumnKind k = grid.column(c).kind;
            kinds_[size_t(c)] = k == ColumnKind::Image || k == ColumnKind::Integer
                                    ? CellKind::Integer
                                : k == ColumnKind::CheckBox ? CellKind::Check
                                                            : CellKind::Plain;
            if (kinds_[size_t(c)] != CellKind::Plain)
                typedColumns_.push_back(c);
        }
        lineEnds_.resize(size_t(columns_) + 64);
        ends_.resize(size_t(columns_));
    }

    // The size of the whole input, for sizing the row table.
    void expect(qsizetype units) { expectedUnits_ = units; }

    void setExtraFields(ExtraFields extra) { dropExtra_ = extra == ExtraFields::Drop; }

    // A line that stays incomplete beyond this many units is read by the
    // state machine as it comes, rather than held whole: a line of a
    // million separators then fails at once instead of filling memory.
    void streamAfter(qsizetype units) { streamAfter_ = units; }

    // Drops the rows read so far (handed on in a batch); the lines go on
    // being counted.
    void dropRows() { builder_.clear(); }

    // The line, counted from 1, that a failed feed() stopped on.
    int failedLine() const { return errorLine_ ? errorLine_ : row_ + 1; }

    // Reads the complete lines of the units given; returns how many units
    // were used. At the end of the input the last line needs no line feed.
    qsizetype feed(const char16_t *p, qsizetype n, bool atEnd) {
        const char16_t *const end = p + n;
        const char16_t *line = p;
        if (streaming_) {
            // A long line goes on through the state machine up to its line feed.
            const char16_t *lf = std::find(p, end, kLF);
            machineFeed(p, lf == end ? end : lf + 1);
            if (lf == end) {
                if (atEnd)
                    machineFinish();
                return n;
            }
            streaming_ = false;
            line = lf + 1;
        } else if (carriedScan_ > 0 && !atEnd) {
            // A line left incomplete last time is read only once its line
            // feed is there, so it is not scanned again with every block.
            const char16_t *lf = std::find(p + std::min(carriedScan_, n), end, kLF);
            if (lf == end) {
                carriedScan_ = n;
                return startStreamingIfLong(p, end);
            }
        }
        carriedScan_ = 0;
        base_ = p;
        marks_.compute(p, n, sep_);
        while (line < end) {
            const char16_t *next = readLine(line, end, atEnd);
            if (!next) {
                carriedScan_ = end - line; // an incomplete line waits for more input
                return (line - p) + startStreamingIfLong(line, end);
            }
            line = next;
        }
        return line - p;
    }

private:
    enum class CellKind : uchar { Plain, Check, Integer };

    // Returns the start of the next line, or null when the line has no line
    // feed yet and more input may follow.
    const char16_t *readLine(const char16_t *line, const char16_t *end, bool atEnd) {
        const qsizetype from = line - base_;
        const qsizetype n = end - base_;
        const qsizetype lf = marks_.nextLf(from, n);
        const bool hasLf = lf < n;
        if (!hasLf && !atEnd)
            return nullptr;
        const char16_t *next = hasLf ? base_ + lf + 1 : end;
        qsizetype stop = lf; // the end of the line's text
        if (hasLf && stop > from && base_[stop - 1] == kCR)
            --stop;
        if (!takePlain(from, stop, hasLf))
            runStateMachine(from, next - base_);
        return next;
    }

    // A plain line (see the class) is taken over as it stands: its
    // separators mark the fields. Returns false for any other line.
    bool takePlain(qsizetype from, qsizetype stop, bool hasLf) {
        quint32 *const ends = lineEnds_.data();
        int count = 0;
        if (stop > from) {
            for (size_t w = size_t(from >> 6); w <= size_t((stop - 1) >> 6); ++w) {
                const quint64 in = UnitMarks::range(w, from, stop);
                if (marks_.odd[w] & in)
                    return false;
                // lineEnds_ has room for a word's worth beyond the columns.
                const quint32 base = quint32(qsizetype(w) * 64 - from);
                for (quint64 m = marks_.sep[w] & in; m; m &= m - 1)
                    ends[count++] = base + quint32(std::countr_zero(m));
                if (count >= columns_)
                    return false; // too many fields: the state machine reports it exactly
            }
        } else if (columns_ == 0) {
            return false;
        }
        const char16_t *const line = base_ + from;
        const quint32 length = quint32(stop - from);
        ends[count++] = length;
        if (!hasLf) {
            // At the end of the input an empty last field is no field.
            const quint32 lastBegin = count > 1 ? ends[count - 2] + 1 : 0;
            if (length == lastBegin && --count == 0)
                return true; // nothing after the last line feed
        }
        for (int c : typedColumns_) {
            if (c >= count)
                break;
            const quint32 begin = c == 0 ? 0 : ends[c - 1] + 1;
            const QStringView field(line + begin, qsizetype(ends[c] - begin));
            if (!isStoredForm(kinds_[size_t(c)], field))
                return false;
        }
        builder_.appendPacked(line, ends, count, sep_);
        afterRow(length);
        return true;
    }

    // Whether a typed cell already reads as the state machine would leave it.
    static bool isStoredForm(CellKind kind, QStringView field) {
        if (kind == CellKind::Check)
            return isStoredCheck(field);
        // Integer: decimal digits as QString::number writes them, so no
        // leading zero and no "-0".
        if (field.isEmpty() || field.size() > 10)
            return false;
        qsizetype i = field[0] == u'-' ? 1 : 0;
        if (i == field.size() || (field[i] == u'0' && field.size() > 1))
            return false;
        for (; i < field.size(); ++i)
            if (field[i] < u'0' || field[i] > u'9')
                return false;
        bool ok = false;
        [[maybe_unused]] const int value = field.toInt(&ok);
        return ok;
    }

    // The state machine over one line of the units fed, its line feed
    // included. The marks find the next unit that matters: outside quotes a
    // separator, inside them only a quote, "|", carriage return or line feed.
    void runStateMachine(qsizetype from, qsizetype to) {
        machineBegin();
        qsizetype pos = from;
        while (pos < to) {
            if (quotes_ == 0 && text_.size() == fieldStart_) {
                pos = takePlainFields(pos, to);
                if (pos == to)
                    break;
            }
            const qsizetype special = marks_.nextSpecial(pos, to, !(quotes_ & 1));
            appendRun(base_ + pos, special - pos);
            if (special == to)
                break;
            machineUnit(base_[special]);
            pos = special + 1;
        }
        machineFinish();
    }

    // At the start of a field, the text up to the next quote, "|", carriage
    // return or line feed holds whole fields that end at their separators,
    // and the start of one more: that text goes over in one copy, with the
    // separators as fillers, just as the state machine would leave it.
    // Returns where the state machine goes on.
    qsizetype takePlainFields(qsizetype from, qsizetype to) {
        const qsizetype stop = marks_.nextSpecial(from, to, false);
        if (dropExtra_ && fields_ >= columns_) {
            // Past the last column: the whole fields up to the last separator
            // go at once, without being copied.
            qsizetype last = -1;
            for (size_t w = size_t(from >> 6); stop > from && w <= size_t((stop - 1) >> 6); ++w)
                if (const quint64 m = marks_.sep[w] & UnitMarks::range(w, from, stop))
                    last = qsizetype(w) * 64 + 63 - std::countl_zero(m);
            if (last >= 0) {
                rowOpen_ = true;
                newLine_ = false;
                return last + 1;
            }
        }
        const qsizetype textBase = text_.size() - from; // text index of a unit
        text_.append(base_ + from, stop - from);
        qsizetype fieldFrom = from;
        for (size_t w = size_t(from >> 6); stop > from && w <= size_t((stop - 1) >> 6); ++w) {
            for (quint64 m = marks_.sep[w] & UnitMarks::range(w, from, stop); m; m &= m - 1) {
                const qsizetype sep = qsizetype(w) * 64 + std::countr_zero(m);
                const QStringView field(base_ + fieldFrom, sep - fieldFrom);
                if (fields_ >= columns_ || (kinds_[size_t(fields_)] != CellKind::Plain &&
                                            !isStoredForm(kinds_[size_t(fields_)], field))) {
                    // The field is read as the state machine reads it:
                    // normalised, or the row refused.
                    text_.truncate(textBase + sep);
                    fieldStart_ = textBase + fieldFrom;
                    endField(false);
                    return sep + 1;
                }
                ends_[size_t(fields_++)] = quint32(textBase + sep);
                rowOpen_ = true;
                newLine_ = false;
                fieldFrom = sep + 1;
            }
        }
        fieldStart_ = textBase + fieldFrom;
        return stop;
    }

    void appendRun(const char16_t *p, qsizetype n) {
        if (n > 16) {
            text_.append(p, n);
            return;
        }
        char16_t *o = text_.grow(n);
        for (qsizetype i = 0; i < n; ++i)
            o[i] = p[i];
    }

    // Returns the units taken: all of them once streaming starts.
    qsizetype startStreamingIfLong(const char16_t *line, const char16_t *end) {
        if (end - line < streamAfter_)
            return 0;
        machineBegin();
        machineFeed(line, end);
        streaming_ = true;
        carriedScan_ = 0;
        return end - line;
    }

    void machineBegin() {
        text_.clear();
        fields_ = 0;
        fieldStart_ = 0;
        quotes_ = 0;
        newLine_ = true;
    }

    // The first unit at or after p that the state machine acts on, or end.
    const char16_t *nextSpecial(const char16_t *p, const char16_t *end) const {
        return findFirstOf(p, end, std::array{sep_, kLF, kLineBreak, kQuote, kCR});
    }

    void machineFeed(const char16_t *p, const char16_t *end) {
        while (p < end) {
            // Ordinary text goes over in runs.
            const char16_t *special = nextSpecial(p, end);
            appendRun(p, special - p);
            if (special == end)
                break;
            machineUnit(*special);
            p = special + 1;
        }
    }

    // A unit the state machine acts on; any other is text.
    void machineUnit(char16_t c) {
        if (c == sep_) {
            if (quotes_ & 1)
                text_.push(c);
            else
                endField(false);
        } else if (c == kLineBreak) {
            char16_t *o = text_.grow(2);
            o[0] = kCR;
            o[1] = kLF;
        } else if (c == kQuote) {
            ++quotes_;
            if ((quotes_ & 1) && (text_.size() > fieldStart_ || quotes_ == 3))
                text_.push(kQuote);
        } else if (c == kLF) {
            endField(true);
        } else if (c != kCR) {
            text_.push(c); // a carriage return is dropped; the line feed ends the line
        }
    }

    // A line without a line feed ends the input: a pending text is one more
    // field, an empty one is dropped.
    void machineFinish() {
        if (text_.size() > fieldStart_)
            endField(false);
        commitRow();
    }

    void endField(bool lineEnd) {
        quotes_ = 0;
        if (newLine_) {
            newLine_ = false;
            rowOpen_ = true;
        }
        const int col = fields_;
        if (col >= columns_ && dropExtra_) {
            text_.truncate(fieldStart_); // the field is dropped
            if (lineEnd)
                commitRow();
            return;
        }
        if (col >= columns_) {
            const int row = row_;
            errorLine_ = row + 1;
            commitRow();
            throw FqException(QStringLiteral("Cell out of bounds (%1, %2)").arg(col).arg(row));
        }
        switch (kinds_[size_t(col)]) {
        case CellKind::Integer:
            normalizeInteger();
            break;
        case CellKind::Check:
            normalizeCheck();
            break;
        case CellKind::Plain:
            break;
        }
        ends_[size_t(fields_++)] = quint32(text_.size());
        text_.push(u' '); // the filler between cells
        fieldStart_ = text_.size();
        if (lineEnd)
            commitRow();
    }

    QStringView currentField() const {
        return QStringView(text_.data() + fieldStart_, text_.size() - fieldStart_);
    }

    void normalizeCheck() {
        const QStringView field = currentField();
        if (isStoredForm(CellKind::Check, field))
            return;
        const bool on = isWord(field, u"1") || field.compare(u"true", Qt::CaseInsensitive) == 0;
        replaceField(on ? QStringView(u"True") : QStringView(u"False"));
    }

    // Integer cells: empty gives 0, anything else must be a whole number.
    void normalizeInteger() {
        const QStringView field = currentField();
        if (isStoredForm(CellKind::Integer, field))
            return;
        if (field.isEmpty()) {
            replaceField(u"0");
            return;
        }
        qsizetype lead = 0;
        while (lead < field.size() && field[lead] == u' ')
            ++lead;
        bool ok = false;
        const int v = field.mid(lead).toInt(&ok);
        if (!ok || field.mid(lead).trimmed().size() != field.size() - lead) {
            const QString text = field.toString();
            errorLine_ = row_ + 1;
            commitRow();
            throw FqException(QStringLiteral("'%1' is not a valid integer value").arg(text),
                              QStringLiteral("EConvertError"));
        }
        replaceField(QString::number(v));
    }

    // The value must not point into text_.
    void replaceField(QStringView value) {
        text_.truncate(fieldStart_);
        text_.append(value.utf16(), value.size());
    }

    void commitRow() {
        if (!rowOpen_)
            return;
        builder_.appendPacked(text_.data(), ends_.data(), fields_);
        afterRow(text_.size() - 1); // without the filler after the last field
        rowOpen_ = false;
        fields_ = 0;
        text_.clear();
        fieldStart_ = 0;
    }

    // `units`: the row's text with one unit between fields, as the line
    // holds it without its line end.
    void afterRow(qsizetype units) {
        ++row_;
        unitsSeen_ += units + 2;
        // The row table is sized from the input size and the rows so far,
        // with a margin: room never used costs address space, not memory,
        // while growing at the end would copy the whole table. Should the
        // first rows have been long, the estimate is made again when the
        // room runs out.
        if ((row_ == 64 || row_ == reserved_) && expectedUnits_ > 0) {
            const double rows = double(expectedUnits_) / double(unitsSeen_) * row_;
            reserved_ = std::max<qsizetype>(qsizetype(rows * 1.25) + 64, qsizetype(row_) * 2);
            builder_.reserve(reserved_);
        }
    }

    GridRowBuilder builder_;
    char16_t sep_;
    int columns_;
    std::vector<CellKind> kinds_;
    std::vector<int> typedColumns_;
    UnitMarks marks_;                // of the units being fed
    const char16_t *base_ = nullptr; // where they start
    std::vector<quint32> lineEnds_;  // the field ends of a plain line
    UnitBuffer text_;                // the cells of a line the state machine reads
    std::vector<quint32> ends_;      // room for one field per column
    int fields_ = 0;                 // fields ended in the current row
    qsizetype fieldStart_ = 0;
    int quotes_ = 0;
    int row_ = 0;       // index of the row being read
    int errorLine_ = 0; // the line a malformed row stood on, counted from 1
    bool newLine_ = true;
    bool rowOpen_ = false;
    qsizetype unitsSeen_ = 0;
    qsizetype expectedUnits_ = 0;
    qsizetype reserved_ = 0;    // rows the table was last sized for
    qsizetype carriedScan_ = 0; // units of the carried line known to hold no line feed
    bool streaming_ = false;    // a long line is being read by the state machine
    bool dropExtra_ = false;    // fields beyond the columns are dropped, not refused
    qsizetype streamAfter_ = qsizetype(1) << 20;
};

QString ioError(const QString &what, const QString &path, const QString &reason) {
    return QStringLiteral("%1 \"%2\". %3").arg(what, path, reason);
}

// Rows handed on in batches (see LoadGridInBatches).
struct RowBatches {
    int rows;
    const std::function<void(int line)> &take;
};

// Reads in blocks small enough to come from the heap and be reused: much
// cheaper than mapping the file or reading it whole, and it keeps the memory
// of a load to the grid itself. An incomplete line and an odd byte carry
// over to the next block.
class BlockInput {
public:
    BlockInput(QIODevice &file, const QString &path, qint64 block)
        : file_(file), path_(path), block_(block), raw_(static_cast<size_t>(block) + 2) {}

    // The code units read so far and not yet taken.
    UnitBuffer &units() { return units_; }
    // Decodes the next block behind the units there; true at the end of the
    // input.
    bool read() {
        if (direct_)
            return readDirect();
        bool atEnd = false;
        qsizetype skip = 0;
        for (;;) {
            const qint64 got = file_.read(reinterpret_cast<char *>(raw_.data()) + have_, block_);
            if (got < 0)
                throw readError();
            have_ += qsizetype(got);
            atEnd = got == 0;
            if (!first_)
                break;
            if (have_ < 2 && !atEnd)
                continue; // two bytes tell the encoding
            first_ = false;
            enc_ = detect(raw_.data(), have_);
            skip = enc_ == Encoding::Latin1 ? 0 : 2;
            direct_ =
                enc_ == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? Encoding::Utf16Le : Encoding::Utf16Be);
            break;
        }
        const qsizetype left = decodeBlock(enc_, raw_.data() + skip, have_ - skip, units_);
        if (left)
            raw_[0] = raw_[size_t(have_ - left)];
        droppedByte_ = atEnd && left;
        have_ = atEnd ? 0 : left; // at the end an odd byte is ignored
        return atEnd;
    }
    // The input ended with half a UTF-16 character.
    bool droppedByte() const { return droppedByte_; }

private:
    // UTF-16 in the machine's own order is read straight behind the units
    // already there, the first block aside (it holds the mark).
    bool readDirect() {
        char *dst = reinterpret_cast<char *>(units_.room(qsizetype(block_) / 2 + 1));
        if (have_)
            dst[0] = char(raw_[0]); // the odd byte of the block before
        const qint64 got = file_.read(dst + have_, block_);
        if (got < 0)
            throw readError();
        const bool atEnd = got == 0;
        const qsizetype bytes = have_ + qsizetype(got);
        units_.extend(bytes / 2);
        droppedByte_ = atEnd && bytes % 2;
        have_ = atEnd ? 0 : bytes % 2; // at the end an odd byte is ignored
        if (have_)
            raw_[0] = uchar(dst[bytes - 1]);
        return atEnd;
    }

    FqException readError() const {
        return FqException(ioError(QStringLiteral("Cannot read file"), path_, file_.errorString()),
                           QStringLiteral("EInOutError"));
    }

    QIODevice &file_;
    const QString &path_;
    const qint64 block_;
    std::vector<uchar> raw_;
    UnitBuffer units_;
    qsizetype have_ = 0; // raw bytes not yet decoded
    bool first_ = true;
    Encoding enc_ = Encoding::Latin1;
    bool direct_ = false;
    bool droppedByte_ = false; // an odd last byte of UTF-16 input
};

// Feeds the whole lines of `units` to the reader and keeps the incomplete
// one at the front. `name`, when given, prefixes an error in the content
// with the file's name and the line: "Testcar.fqm, line 12: Cell out of
// bounds (20, 11)".
void feedLines(Reader &reader, UnitBuffer &units, bool atEnd, const QString &name) {
    qsizetype used = 0;
    try {
        used = reader.feed(units.data(), units.size(), atEnd);
    } catch (const FqException &e) {
        if (name.isEmpty())
            throw;
        throw FqException(QStringLiteral("%1, line %2: %3")
                              .arg(name)
                              .arg(reader.failedLine())
                              .arg(e.message()),
                          e.className());
    }
    const qsizetype rest = units.size() - used;
    if (rest && used)
        std::memmove(units.data(), units.data() + used, size_t(rest) * sizeof(char16_t));
    units.truncate(rest);
}

// Loads `file` into `grid` in blocks of `block` bytes (see BlockInput and
// feedLines).
// `lastLineOpen`, when given, tells whether the input ended without a line
// feed after its last line or with half a character.
// `batches`, when given, takes the rows in batches (see LoadGridInBatches).
void loadFromDevice(GridModel &grid, QIODevice &file, const QString &path, const QString &name,
                    QChar sep, qint64 block, bool *lastLineOpen = nullptr,
                    ExtraFields extra = ExtraFields::Refuse, const RowBatches *batches = nullptr) {
    Reader reader(grid, sep);
    reader.setExtraFields(extra);
    if (!batches) // a batch is sized by its rows, not by the whole input
        reader.expect(qsizetype(file.size() / 2));
    reader.streamAfter(16 * block);
    BlockInput input(file, path, block);
    int batchLine = 1;       // the line of the grid's first row
    char16_t lastUnit = kLF; // no unit at all leaves no line open
    for (;;) {
        const bool atEnd = input.read();
        UnitBuffer &units = input.units();
        if (units.size())
            lastUnit = units.data()[units.size() - 1];
        feedLines(reader, units, atEnd, name);
        if (batches && grid.rows() > 0 && (grid.rows() >= batches->rows || atEnd)) {
            const int rows = grid.rows();
            batches->take(batchLine);
            batchLine += rows;
            reader.dropRows();
        }
        if (atEnd)
            break;
    }
    if (lastLineOpen)
        *lastLineOpen = input.droppedByte() || lastUnit != kLF;
}

// The writer's output: code units gathered in large pieces.
using Units = std::vector<char16_t>;

void appendUnits(Units &out, const char16_t *p, qsizetype n) {
    out.insert(out.end(), p, p + n);
}

// The first unit in [p, end) the encoder must change or that makes the cell
// quoted: the separator, a quote, a carriage return or a line feed.
const char16_t *nextToEncode(const char16_t *p, const char16_t *end, char16_t sep) {
    return findFirstOf(p, end, std::array{sep, kQuote, kCR, kLF});
}

// Encodes one field: quotes doubled, a line break (CR LF, CR or LF) as "|";
// enclosed in quotes when it holds the separator or a quote. A lone LF is the
// line break of text typed on this platform and must not be lost. One pass:
// runs of plain units go over at once, and the opening quote is written on
// the chance that the cell needs it and taken back when it does not.
void encodeField(Units &out, QStringView cell, char16_t sep) {
    const char16_t *p = cell.utf16();
    const char16_t *const end = p + cell.size();
    const char16_t *special = nextToEncode(p, end, sep);
    if (special == end) {
        appendUnits(out, p, end - p); // most cells: nothing to encode
        return;
    }
    const size_t open = out.size();
    out.push_back(kQuote);
    bool quote = false;
    for (;;) {
        appendUnits(out, p, special - p);
        if (special == end)
            break;
        const char16_t c = *special;
        if (c == kQuote) {
            out.push_back(kQuote);
            out.push_back(kQuote);
            quote = true;
        } else if (c == kCR) {
            out.push_back(kLineBreak);
        } else if (c == kLF) {
            if (special == cell.utf16() || special[-1] != kCR)
                out.push_back(kLineBreak);
        } else {
            out.push_back(c); // the separator
            quote = true;
        }
        p = special + 1;
        special = nextToEncode(p, end, sep);
    }
    if (quote)
        out.push_back(kQuote);
    else
        out.erase(out.begin() + qsizetype(open));
}

// How many units in [p, end) are `unit`.
qsizetype countOf(const char16_t *p, const char16_t *end, char16_t unit) {
    qsizetype n = 0;
#if defined(__SSE2__)
    // Each 16-bit lane counts its hits (a hit compares as -1), summed up
    // before a lane could overflow.
    const __m128i wanted = _mm_set1_epi16(short(unit));
    while (end - p >= 8) {
        __m128i lanes = _mm_setzero_si128();
        for (int i = 0; i < 0xFFFF && end - p >= 8; ++i, p += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(v, wanted));
        }
        alignas(16) quint16 counts[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(counts), lanes);
        for (quint16 c : counts)
            n += c;
    }
#endif
    for (; p < end; ++p)
        n += *p == unit;
    return n;
}

// Whether no cell of a packed row (see GridModel::packedRow) needs encoding.
// The unit between two cells is no cell's: a row read from a file keeps its
// separators there, so separators count only beyond those.
bool nothingToEncode(QStringView text, const quint32 *ends, int columns, char16_t sep) {
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    if (findFirstOf(begin, end, std::array{kQuote, kCR, kLF}) != end)
        return false;
    qsizetype between = 0;
    for (int c = 0; c + 1 < columns; ++c)
        between += begin[ends[c]] == sep;
    return countOf(begin, end, sep) == between;
}

} // namespace

void LoadGridFromTextFile(GridModel &grid, const QString &path, QChar sep, bool *lastLineOpen,
                          ExtraFields extra) {
    QFile file(path);
    if (!file.exists())
        throw FqException(
            ioError(QStringLiteral("Cannot open file"), path, QStringLiteral("File not found")),
            QStringLiteral("EFOpenError"));
    // A pipe or a device in a shared folder is refused, never waited on.
    const QString refused = platform::openRegularFile(file, path, true);
    if (!refused.isEmpty())
        throw FqException(ioError(QStringLiteral("Cannot open file"), path, refused),
                          QStringLiteral("EFOpenError"));
    loadFromDevice(grid, file, path, QFileInfo(path).fileName(), sep, 64 * 1024, lastLineOpen,
                   extra);
}

bool mayBeGridText(const QByteArray &head) {
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const qsizetype n = head.size();
    if (detect(p, n) == Encoding::Latin1)
        return !head.contains('\0');
    for (qsizetype i = 2; i + 1 < n; i += 2)
        if (p[i] == 0 && p[i + 1] == 0)
            return false;
    return true;
}

QString gridTextRefusal(const QString &path) {
    QFile file;
    if (!platform::openRegularFile(file, path).isEmpty())
        return {}; // the load names what stands there
    const QByteArray head = file.read(64 * 1024);
    if (mayBeGridText(head))
        return {};
    return ioError(QStringLiteral("Cannot open file"), path,
                   QStringLiteral("It holds binary data, as an archive or a picture does, not the "
                                  "text of a car file."));
}

void LoadGridFromTextBytes(GridModel &grid, const QByteArray &bytes, QChar sep, int blockSize,
                           ExtraFields extra) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    loadFromDevice(grid, buffer, QStringLiteral("(memory)"), {}, sep, std::max(blockSize, 1),
                   nullptr, extra);
}

void LoadGridInBatches(GridModel &grid, QIODevice &device, const QString &path, QChar sep,
                       ExtraFields extra, int batchRows,
                       const std::function<void(int line)> &batch) {
    const RowBatches batches{std::max(batchRows, 1), batch};
    loadFromDevice(grid, device, path, QFileInfo(path).fileName(), sep, 64 * 1024, nullptr, extra,
                   &batches);
}

void LoadGridFromFileBytes(GridModel &grid, const QByteArray &bytes, const QString &path,
                           QChar sep, ExtraFields extra) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    loadFromDevice(grid, buffer, path, QFileInfo(path).fileName(), sep, 64 * 1024, nullptr,
                   extra);
}

// Encodes the grid into `file`; `path` only names it in errors.
void WriteGridToDevice(const GridModel &grid, QIODevice &file, const QString &path, QChar sepChar) {
    const char16_t sep = sepChar.unicode();
    const int columns = grid.columns();
    std::vector<bool> checkBox(static_cast<size_t>(columns));
    std::vector<int> checkColumns;
    for (int c = 0; c < columns; ++c) {
        checkBox[size_t(c)] = grid.column(c).kind == ColumnKind::CheckBox;
        if (checkBox[size_t(c)])
            checkColumns.push_back(c);
    }

    // The rows go out in pieces of 1 MiB, through a buffer kept for the next
    // file: a fresh one would be mapped in page by page again for each. One
    // that a very long row grew is given back.
    constexpr size_t kFlushAt = 1 << 19;
    constexpr size_t kKept = kFlushAt + 4096;
    thread_local Units out;
    const struct Trim {
        ~Trim() {
            out.clear();
            if (out.capacity() > kKept)
                Units().swap(out);
        }
    } trim;
    out.clear();
    out.reserve(kKept);
    auto flush = [&] {
        if (out.empty())
            return;
        if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
            for (char16_t &c : out)
                c = qToLittleEndian(c);
        const qint64 bytes = qint64(out.size() * sizeof(char16_t));
        if (!platform::writeAll(file, reinterpret_cast<const char *>(out.data()), bytes))
            throw FqException(
                ioError(QStringLiteral("Cannot write file"), path, file.errorString()),
                QStringLiteral("EInOutError"));
        out.clear();
    };

    std::vector<quint32> ends(size_t(std::max(columns, 1)));
    out.push_back(0xFEFF);
    for (int r = 0; r < grid.rows(); ++r) {
        char16_t lineSeparator = 0;
        const QStringView text = grid.packedRow(r, ends.data(), &lineSeparator);
        const auto cellAt = [&](int c) {
            if (text.isEmpty())
                return QStringView();
            const quint32 begin = c == 0 ? 0 : ends[size_t(c - 1)] + 1;
            return text.sliced(begin, ends[size_t(c)] - begin);
        };
        // A line read with this separator goes out as it came in, unread.
        const bool fileLine = lineSeparator == sep;
        bool plain = fileLine ||
                     (!text.isEmpty() && nothingToEncode(text, ends.data(), columns, sep));
        for (size_t i = 0; plain && !fileLine && i < checkColumns.size(); ++i)
            plain = isStoredCheck(cellAt(checkColumns[i]));
        if (fileLine) {
            appendUnits(out, text.utf16(), text.size());
        } else if (plain) {
            // Nothing to encode: the row goes out whole, its fillers turned
            // into separators.
            const size_t at = out.size();
            appendUnits(out, text.utf16(), text.size());
            for (int c = 0; c + 1 < columns; ++c)
                out[at + ends[size_t(c)]] = sep;
        } else {
            for (int c = 0; c < columns; ++c) {
                QStringView cell = cellAt(c);
                // A check box keeps "True" or "False", which go out as they stand.
                if (checkBox[size_t(c)] && !isStoredCheck(cell))
                    cell = grid.checked(r, c) ? QStringView(u"True") : QStringView(u"False");
                encodeField(out, cell, sep);
                if (c + 1 < columns)
                    out.push_back(sep);
            }
        }
        if (columns > 0) {
            out.push_back(kCR);
            out.push_back(kLF);
        }
        if (out.size() >= kFlushAt)
            flush();
    }
    flush();
}

void SaveGridToTextFile(const GridModel &grid, const QString &path, QChar sepChar) {
    const platform::Replacement done =
        platform::replaceFileWith(path, [&](QFile &staged) {
            WriteGridToDevice(grid, staged, QDir::toNativeSeparators(path), sepChar);
            return QString();
        });
    if (done.step == platform::Replacement::Create)
        throw FqException(ioError(QStringLiteral("Cannot create file"), path, done.reason),
                          QStringLiteral("EFCreateError"));
    if (done.step != platform::Replacement::Done) // also one not known on the disk
        throw FqException(ioError(QStringLiteral("Cannot write file"), path, done.reason),
                          QStringLiteral("EInOutError"));
}

QByteArray GridToTextBytes(const GridModel &grid, QChar sep) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteGridToDevice(grid, buffer, QStringLiteral("memory"), sep);
    return bytes;
}
