#include "storage/gridtextfile.h"

#include "app/fqexception.h"
#include "grid/gridmodel.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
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
    char16_t *grow(qsizetype n) {
        if (size_ + n > capacity_) {
            if (size_ + n > kMaxLineUnits)
                throw FqException(QStringLiteral("A line of the file is too long"),
                                  QStringLiteral("EInOutError"));
            qsizetype cap = std::max<qsizetype>(capacity_ * 2, 256);
            while (cap < size_ + n)
                cap *= 2;
            std::unique_ptr<char16_t[]> fresh(new char16_t[size_t(cap)]); // left uninitialised
            if (size_)
                std::memcpy(fresh.get(), data_.get(), size_t(size_) * sizeof(char16_t));
            data_ = std::move(fresh);
            capacity_ = cap;
        }
        char16_t *p = data_.get() + size_;
        size_ += n;
        return p;
    }
    void push(char16_t c) { *grow(1) = c; }

private:
    std::unique_ptr<char16_t[]> data_;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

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

// The reader's rules, a line at a time. A plain line (no quote, no "|", no
// carriage return but the one before its line feed, no more fields than
// columns, check-box and integer cells already in their stored form) is
// taken over in one copy, separators and all. Any other line goes through
// the quote-counter state machine character by character.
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
    }

    // The size of the whole input, for sizing the row table.
    void expect(qsizetype units) { expectedUnits_ = units; }

    // A line that stays incomplete beyond this many units is read by the
    // state machine as it comes, rather than held whole: a line of a
    // million separators then fails at once instead of filling memory.
    void streamAfter(qsizetype units) { streamAfter_ = units; }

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
        ends_.clear();
        bool plain = true;
        const char16_t *p = line;
        const char16_t *lf = nullptr;
#if defined(__SSE2__)
        const __m128i vsep = _mm_set1_epi16(short(sep_));
        const __m128i vlf = _mm_set1_epi16(short(kLF));
        const __m128i vbar = _mm_set1_epi16(short(kLineBreak));
        const __m128i vquote = _mm_set1_epi16(short(kQuote));
        const __m128i vcr = _mm_set1_epi16(short(kCR));
        while (end - p >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            unsigned lfMask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, vlf)));
            unsigned sepMask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, vsep)));
            unsigned oddMask = unsigned(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, vbar), _mm_cmpeq_epi16(v, vquote)),
                             _mm_cmpeq_epi16(v, vcr))));
            if (lfMask) {
                const unsigned below = (1u << __builtin_ctz(lfMask)) - 1;
                sepMask &= below;
                oddMask &= below;
            }
            if (plain) {
                for (unsigned m = sepMask & 0x5555u; m; m &= m - 1)
                    ends_.push_back(p - line + (__builtin_ctz(m) >> 1));
                if (qsizetype(ends_.size()) >= columns_)
                    plain = false; // too many fields: left to the state machine
                // A carriage return right before the line feed is fine.
                for (unsigned m = oddMask & 0x5555u; m; m &= m - 1) {
                    const char16_t *q = p + (__builtin_ctz(m) >> 1);
                    if (!(*q == kCR && q + 1 < end && q[1] == kLF))
                        plain = false;
                }
            }
            if (lfMask) {
                lf = p + (__builtin_ctz(lfMask) >> 1);
                break;
            }
            p += 8;
        }
#endif
        if (!lf) {
            for (; p < end; ++p) {
                const char16_t c = *p;
                if (c == kLF) {
                    lf = p;
                    break;
                }
                if (c == sep_ && plain) {
                    ends_.push_back(p - line);
                    if (qsizetype(ends_.size()) >= columns_)
                        plain = false;
                } else if (c == kQuote || c == kLineBreak ||
                           (c == kCR && !(p + 1 < end && p[1] == kLF)))
                    plain = false;
            }
        }
        if (!lf && !atEnd)
            return nullptr;
        const char16_t *lineEnd = lf ? lf : end;
        const char16_t *next = lf ? lf + 1 : end;
        if (plain && takePlain(line, lineEnd, lf != nullptr))
            return next;
        runStateMachine(line, next);
        return next;
    }

    // A plain line: the separators found mark the fields.
    bool takePlain(const char16_t *line, const char16_t *lineEnd, bool hasLf) {
        qsizetype length = lineEnd - line;
        if (hasLf && length > 0 && line[length - 1] == kCR)
            --length;
        if (qsizetype(ends_.size()) >= columns_)
            return false; // too many fields: the state machine reports it exactly
        ends_.push_back(length);
        if (!hasLf) {
            // At the end of the input an empty last field is no field.
            const qsizetype lastBegin = ends_.size() > 1 ? ends_[ends_.size() - 2] + 1 : 0;
            if (length == lastBegin) {
                ends_.pop_back();
                if (ends_.empty())
                    return true; // nothing after the last line feed
            }
        }
        const int count = int(ends_.size());
        for (int c : typedColumns_) {
            if (c >= count)
                break;
            const qsizetype begin = c == 0 ? 0 : ends_[size_t(c) - 1] + 1;
            const QStringView field(line + begin, ends_[size_t(c)] - begin);
            if (!isStoredForm(kinds_[size_t(c)], field))
                return false;
        }
        builder_.appendPacked(line, ends_.data(), count);
        afterRow(length, count);
        return true;
    }

    static bool isStoredForm(CellKind kind, QStringView field) {
        if (kind == CellKind::Check)
            return field == u"True" || field == u"False";
        // Integer: plain decimal digits as QString::number writes them.
        if (field.isEmpty() || field.size() > 10)
            return false;
        qsizetype i = field[0] == u'-' ? 1 : 0;
        if (i == field.size() || (field[i] == u'0' && field.size() > i + 1))
            return false;
        for (; i < field.size(); ++i)
            if (field[i] < u'0' || field[i] > u'9')
                return false;
        bool ok = false;
        [[maybe_unused]] const int value = field.toInt(&ok);
        return ok;
    }

    // The state machine over one line, its line feed included.
    void runStateMachine(const char16_t *p, const char16_t *end) {
        machineBegin();
        machineFeed(p, end);
        machineFinish();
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
        ends_.clear();
        fieldStart_ = 0;
        quotes_ = 0;
        newLine_ = true;
    }

    void machineFeed(const char16_t *p, const char16_t *end) {
        for (; p < end; ++p) {
            const char16_t c = *p;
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
            } else if (c == kCR) {
                // dropped; the line feed ends the line
            } else if (c == kLF) {
                endField(true);
            } else {
                text_.push(c);
            }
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
        const int col = int(ends_.size());
        if (col >= columns_) {
            const int row = row_;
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
        ends_.push_back(text_.size());
        text_.push(u' '); // the filler between cells
        fieldStart_ = text_.size();
        if (lineEnd)
            commitRow();
    }

    void normalizeCheck() {
        const QStringView field(text_.data() + fieldStart_, text_.size() - fieldStart_);
        const bool on = field == u"1" || field.compare(u"true", Qt::CaseInsensitive) == 0;
        const QStringView value = on ? QStringView(u"True") : QStringView(u"False");
        replaceField(value);
    }

    // Integer cells: empty gives 0, anything else must be a whole number.
    void normalizeInteger() {
        const QStringView field(text_.data() + fieldStart_, text_.size() - fieldStart_);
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
            commitRow();
            throw FqException(QStringLiteral("'%1' is not a valid integer value").arg(text),
                              QStringLiteral("EConvertError"));
        }
        replaceField(QString::number(v));
    }

    void replaceField(QStringView value) {
        const QString copy = value.toString(); // value may point into text_
        text_.truncate(fieldStart_);
        std::memcpy(text_.grow(copy.size()), copy.utf16(), size_t(copy.size()) * 2);
    }

    void commitRow() {
        if (!rowOpen_)
            return;
        builder_.appendPacked(text_.data(), ends_.data(), int(ends_.size()));
        afterRow(text_.size(), qsizetype(ends_.size()));
        rowOpen_ = false;
        ends_.clear();
        text_.clear();
        fieldStart_ = 0;
    }

    void afterRow(qsizetype units, qsizetype fields) {
        ++row_;
        unitsSeen_ += units + fields + 1;
        // Size the row table once from the first rows and the input size.
        if (row_ == 64 && expectedUnits_ > 0 && unitsSeen_ > 0)
            builder_.reserve(qsizetype(double(expectedUnits_) / double(unitsSeen_) * 64 * 1.05));
    }

    GridRowBuilder builder_;
    char16_t sep_;
    int columns_;
    std::vector<CellKind> kinds_;
    std::vector<int> typedColumns_;
    UnitBuffer text_; // the cells of a line the state machine reads
    std::vector<qsizetype> ends_;
    qsizetype fieldStart_ = 0;
    int quotes_ = 0;
    int row_ = 0; // index of the row being read
    bool newLine_ = true;
    bool rowOpen_ = false;
    qsizetype unitsSeen_ = 0;
    qsizetype expectedUnits_ = 0;
    qsizetype carriedScan_ = 0; // units of the carried line known to hold no line feed
    bool streaming_ = false;    // a long line is being read by the state machine
    qsizetype streamAfter_ = qsizetype(1) << 20;
};

QString ioError(const QString &what, const QString &path, const QString &reason) {
    return QStringLiteral("%1 \"%2\". %3").arg(what, path, reason);
}

// Reads in blocks small enough to come from the heap and be reused: much
// cheaper than mapping the file or reading it whole, and it keeps the memory
// of a load to the grid itself. An incomplete line and an odd byte carry
// over to the next block.
void loadFromDevice(GridModel &grid, QIODevice &file, const QString &path, QChar sep,
                    qint64 block) {
    std::vector<uchar> raw(static_cast<size_t>(block) + 2);
    UnitBuffer units;
    Reader reader(grid, sep);
    reader.expect(qsizetype(file.size() / 2));
    reader.streamAfter(16 * block);
    qsizetype have = 0; // raw bytes not yet decoded
    bool first = true;
    Encoding enc = Encoding::Latin1;
    for (;;) {
        const qint64 got = file.read(reinterpret_cast<char *>(raw.data()) + have, block);
        if (got < 0)
            throw FqException(ioError(QStringLiteral("Cannot read file"), path, file.errorString()),
                              QStringLiteral("EInOutError"));
        have += qsizetype(got);
        const bool atEnd = got == 0;
        qsizetype skip = 0;
        if (first) {
            if (have < 2 && !atEnd)
                continue; // two bytes tell the encoding
            first = false;
            enc = detect(raw.data(), have);
            skip = enc == Encoding::Latin1 ? 0 : 2;
        }
        const qsizetype left = decodeBlock(enc, raw.data() + skip, have - skip, units);
        if (left)
            raw[0] = raw[size_t(have - left)];
        have = atEnd ? 0 : left; // at the end an odd byte is ignored
        const qsizetype used = reader.feed(units.data(), units.size(), atEnd);
        // Keep the incomplete line at the front of the buffer.
        const qsizetype rest = units.size() - used;
        if (rest && used)
            std::memmove(units.data(), units.data() + used, size_t(rest) * sizeof(char16_t));
        units.truncate(rest);
        if (atEnd)
            break;
    }
}

// Encodes one field: quotes doubled, CR as "|", LF dropped; enclosed in
// quotes when it holds the separator or a quote.
void encodeField(std::vector<char16_t> &out, QStringView cell, char16_t sep) {
    bool quote = false;
    for (QChar ch : cell)
        if (ch.unicode() == sep || ch.unicode() == kQuote) {
            quote = true;
            break;
        }
    if (quote)
        out.push_back(kQuote);
    for (QChar ch : cell) {
        const char16_t c = ch.unicode();
        if (c == kQuote) {
            out.push_back(kQuote);
            out.push_back(kQuote);
        } else if (c == kCR) {
            out.push_back(kLineBreak);
        } else if (c != kLF) {
            out.push_back(c);
        }
    }
    if (quote)
        out.push_back(kQuote);
}

} // namespace

void LoadGridFromTextFile(GridModel &grid, const QString &path, QChar sep) {
    QFile file(path);
    if (!file.exists())
        throw FqException(
            ioError(QStringLiteral("Cannot open file"), path, QStringLiteral("File not found")),
            QStringLiteral("EFOpenError"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw FqException(ioError(QStringLiteral("Cannot open file"), path, file.errorString()),
                          QStringLiteral("EFOpenError"));
    loadFromDevice(grid, file, path, sep, 64 * 1024);
}

void LoadGridFromTextBytes(GridModel &grid, const QByteArray &bytes, QChar sep, int blockSize) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    loadFromDevice(grid, buffer, QStringLiteral("(memory)"), sep, std::max(blockSize, 1));
}

namespace {
// Encodes the grid into `file`; `path` only names it in errors.
void writeGrid(const GridModel &grid, QIODevice &file, const QString &path, QChar sepChar) {
    const char16_t sep = sepChar.unicode();
    const int columns = grid.columns();
    std::vector<bool> checkBox(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        checkBox[size_t(c)] = grid.column(c).kind == ColumnKind::CheckBox;

    std::vector<char16_t> out;
    constexpr size_t kFlushAt = 1 << 19;
    out.reserve(kFlushAt + 4096);
    auto flush = [&] {
        if (out.empty())
            return;
        if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
            for (char16_t &c : out)
                c = qToLittleEndian(c);
        const qint64 bytes = qint64(out.size() * sizeof(char16_t));
        if (file.write(reinterpret_cast<const char *>(out.data()), bytes) != bytes)
            throw FqException(ioError(QStringLiteral("Cannot write file"), path, file.errorString()),
                              QStringLiteral("EInOutError"));
        out.clear();
    };

    out.push_back(0xFEFF);
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < columns; ++c) {
            if (checkBox[size_t(c)])
                encodeField(out, grid.checked(r, c) ? QStringView(u"True") : QStringView(u"False"),
                            sep);
            else
                encodeField(out, grid.cellView(r, c), sep);
            if (c + 1 < columns) {
                out.push_back(sep);
            } else {
                out.push_back(kCR);
                out.push_back(kLF);
            }
        }
        if (out.size() >= kFlushAt)
            flush();
    }
    flush();
}
} // namespace

void SaveGridToTextFile(const GridModel &grid, const QString &path, QChar sepChar) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FqException(ioError(QStringLiteral("Cannot create file"), path, file.errorString()),
                          QStringLiteral("EFCreateError"));
    try {
        writeGrid(grid, file, path, sepChar);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw FqException(ioError(QStringLiteral("Cannot write file"), path, file.errorString()),
                          QStringLiteral("EInOutError"));
}

QByteArray GridToTextBytes(const GridModel &grid, QChar sep) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeGrid(grid, buffer, QStringLiteral("memory"), sep);
    return bytes;
}
