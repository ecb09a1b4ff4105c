#include "storage/gridtextfile.h"

#include "app/fqexception.h"
#include "grid/gridmodel.h"

#include <QFile>
#include <QSaveFile>
#include <QSysInfo>
#include <QtEndian>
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
            auto fresh = std::make_unique<char16_t[]>(size_t(cap));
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

// Byte sources: how one code unit is taken from the file's bytes.
struct Latin1Units {
    static constexpr int width = 1;
    static char16_t get(const uchar *p) { return char16_t(*p); }
};
struct Utf16LeUnits {
    static constexpr int width = 2;
    static char16_t get(const uchar *p) { return char16_t(p[0] | (p[1] << 8)); }
};
struct Utf16BeUnits {
    static constexpr int width = 2;
    static char16_t get(const uchar *p) { return char16_t((p[0] << 8) | p[1]); }
};

// The reader's state machine: a quote counter, the fields of the line being
// read, and the row and column indexes. Rows are handed to the grid whole.
class Reader {
public:
    Reader(GridModel &grid, QChar sep)
        : builder_(grid), sep_(sep.unicode()), columns_(grid.columns()) {
        for (char16_t c : {sep_, kLineBreak, kQuote, kCR, kLF})
            if (c < 128)
                special_[c] = true;
        kinds_.resize(size_t(columns_));
        for (int c = 0; c < columns_; ++c) {
            const ColumnKind k = grid.column(c).kind;
            kinds_[size_t(c)] = k == ColumnKind::Image || k == ColumnKind::Integer
                                    ? CellKind::Integer
                                : k == ColumnKind::CheckBox ? CellKind::Check
                                                            : CellKind::Plain;
        }
    }

    template <class Units> void feed(const uchar *p, qsizetype units) {
        if constexpr (std::is_same_v<Units, Utf16LeUnits> && Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            if ((reinterpret_cast<quintptr>(p) & 1) == 0) {
                feedNative(reinterpret_cast<const char16_t *>(p), units);
                return;
            }
        }
        const uchar *const end = p + units * Units::width;
        while (p < end) {
            // A run of ordinary characters goes to the field in one copy.
            const uchar *run = p;
            while (p < end && !isSpecial(Units::get(p)))
                p += Units::width;
            if (p != run) {
                const qsizetype n = (p - run) / Units::width;
                char16_t *o = text_.grow(n);
                for (qsizetype i = 0; i < n; ++i, run += Units::width)
                    o[i] = Units::get(run);
            }
            if (p == end)
                break;
            special(Units::get(p));
            p += Units::width;
        }
    }

    // UTF-16 in the machine's own byte order: scanned eight units at a time.
    void feedNative(const char16_t *p, qsizetype units) {
        const char16_t *const end = p + units;
        while (p < end) {
            const char16_t *q = findSpecial(p, end);
            if (q != p) {
                std::memcpy(text_.grow(q - p), p, size_t(q - p) * sizeof(char16_t));
                p = q;
            }
            if (p == end)
                break;
            special(*p++);
        }
    }

    // The size of the whole input, for sizing the row table.
    void expect(qsizetype units) { expectedUnits_ = units; }

    void finish() {
        if (text_.size() > fieldStart_)
            endField(false);
        commitRow();
    }

private:
    bool isSpecial(char16_t c) const { return c < 128 ? special_[c] : c == sep_; }

    const char16_t *findSpecial(const char16_t *p, const char16_t *end) const {
#if defined(__SSE2__)
        const __m128i sep = _mm_set1_epi16(short(sep_));
        const __m128i bar = _mm_set1_epi16(short(kLineBreak));
        const __m128i quote = _mm_set1_epi16(short(kQuote));
        const __m128i cr = _mm_set1_epi16(short(kCR));
        const __m128i lf = _mm_set1_epi16(short(kLF));
        while (end - p >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i hit = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(v, sep), _mm_cmpeq_epi16(v, bar)),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, cr)),
                             _mm_cmpeq_epi16(v, lf)));
            if (const int mask = _mm_movemask_epi8(hit))
                return p + (__builtin_ctz(unsigned(mask)) >> 1);
            p += 8;
        }
#endif
        while (p < end && !isSpecial(*p))
            ++p;
        return p;
    }

    // One of the five characters the reader acts on.
    void special(char16_t c) {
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
        }
        // a carriage return is dropped; the line feed ends the line
    }

    void endField(bool lineEnd) {
        quotes_ = 0;
        if (newLine_) {
            newLine_ = false;
            rowOpen_ = true;
            ++row_;
        }
        const int col = int(ends_.size());
        if (col >= columns_) {
            commitRow();
            throw FqException(QStringLiteral("Cell out of bounds (%1, %2)").arg(col).arg(row_));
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
        fieldStart_ = text_.size();
        if (lineEnd) {
            commitRow();
            newLine_ = true;
        }
    }

    // Integer cells: empty gives 0, anything else must be a whole number.
    void normalizeCheck() {
        const QStringView field(text_.data() + fieldStart_, text_.size() - fieldStart_);
        const bool on = field == u"1" || field.compare(u"true", Qt::CaseInsensitive) == 0;
        const QStringView value = on ? QStringView(u"True") : QStringView(u"False");
        text_.truncate(fieldStart_);
        std::memcpy(text_.grow(value.size()), value.utf16(), size_t(value.size()) * 2);
    }

    void normalizeInteger() {
        const QStringView field(text_.data() + fieldStart_, text_.size() - fieldStart_);
        QString value = QStringLiteral("0");
        if (!field.isEmpty()) {
            bool ok = false;
            const int v = field.trimmed().toInt(&ok);
            if (!ok || field.trimmed().size() != field.size() - leadingBlanks(field)) {
                const QString text = field.toString();
                commitRow();
                throw FqException(QStringLiteral("'%1' is not a valid integer value").arg(text),
                                  QStringLiteral("EConvertError"));
            }
            value = QString::number(v);
        }
        text_.truncate(fieldStart_);
        std::memcpy(text_.grow(value.size()), value.utf16(), size_t(value.size()) * 2);
    }

    static qsizetype leadingBlanks(QStringView s) {
        qsizetype i = 0;
        while (i < s.size() && s[i] == u' ')
            ++i;
        return i;
    }

    void commitRow() {
        if (!rowOpen_)
            return;
        builder_.appendPacked(text_.data(), ends_.data(), int(ends_.size()));
        unitsSeen_ += (ends_.empty() ? 0 : ends_.back()) + qsizetype(ends_.size()) + 1;
        rowOpen_ = false;
        // Size the row table once from the first rows and the file size.
        if (++committed_ == 64 && expectedUnits_ > 0 && unitsSeen_ > 0)
            builder_.reserve(qsizetype(double(expectedUnits_) / double(unitsSeen_) * 64 * 1.05));
        ends_.clear();
        text_.clear();
        fieldStart_ = 0;
    }

    GridRowBuilder builder_;
    char16_t sep_;
    int columns_;
    bool special_[128] = {};
    enum class CellKind : uchar { Plain, Check, Integer };
    std::vector<CellKind> kinds_;
    UnitBuffer text_; // the fields of the current line, back to back
    std::vector<qsizetype> ends_;
    qsizetype committed_ = 0;
    qsizetype unitsSeen_ = 0;
    qsizetype expectedUnits_ = 0;
    qsizetype fieldStart_ = 0;
    int quotes_ = 0;
    int row_ = -1;
    bool newLine_ = true;
    bool rowOpen_ = false;
};

enum class Encoding { Latin1, Utf16Le, Utf16Be };

Encoding detect(const uchar *p, qsizetype n) {
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        return Encoding::Utf16Le;
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return Encoding::Utf16Be;
    return Encoding::Latin1;
}

// Feeds a block whose byte-order mark (if any) is already skipped; returns
// the bytes left over (an odd byte of a UTF-16 file).
qsizetype feedBlock(Reader &reader, Encoding enc, const uchar *p, qsizetype n) {
    switch (enc) {
    case Encoding::Latin1:
        reader.feed<Latin1Units>(p, n);
        return 0;
    case Encoding::Utf16Le:
        reader.feed<Utf16LeUnits>(p, n / 2);
        return n % 2;
    case Encoding::Utf16Be:
        reader.feed<Utf16BeUnits>(p, n / 2);
        return n % 2;
    }
    return 0;
}

void loadFromMemory(GridModel &grid, const uchar *p, qsizetype n, QChar sep) {
    Reader reader(grid, sep);
    const Encoding enc = detect(p, n);
    const qsizetype skip = enc == Encoding::Latin1 ? 0 : 2;
    reader.expect(enc == Encoding::Latin1 ? n : n / 2);
    feedBlock(reader, enc, p + skip, n - skip); // a last odd byte is ignored
    reader.finish();
}

QString ioError(const QString &what, const QString &path, const QString &reason) {
    return QStringLiteral("%1 \"%2\". %3").arg(what, path, reason);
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

void LoadGridFromTextBytes(GridModel &grid, const QByteArray &bytes, QChar sep) {
    loadFromMemory(grid, reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), sep);
}

void LoadGridFromTextFile(GridModel &grid, const QString &path, QChar sep) {
    QFile file(path);
    if (!file.exists())
        throw FqException(
            ioError(QStringLiteral("Cannot open file"), path, QStringLiteral("File not found")),
            QStringLiteral("EFOpenError"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw FqException(ioError(QStringLiteral("Cannot open file"), path, file.errorString()),
                          QStringLiteral("EFOpenError"));
    const qint64 size = file.size();
    // Read in blocks small enough to come from the heap and be reused: much
    // cheaper than mapping the file or reading it whole, and it keeps the
    // memory of a load to the grid itself. An odd byte carries over.
    constexpr qint64 kBlock = 64 * 1024;
    std::vector<uchar> buf(static_cast<size_t>(kBlock) + 2);
    Reader reader(grid, sep);
    reader.expect(qsizetype(size / 2));
    qsizetype have = 0;
    bool first = true;
    Encoding enc = Encoding::Latin1;
    for (;;) {
        const qint64 got = file.read(reinterpret_cast<char *>(buf.data()) + have, kBlock);
        if (got < 0)
            throw FqException(ioError(QStringLiteral("Cannot read file"), path, file.errorString()),
                              QStringLiteral("EInOutError"));
        have += qsizetype(got);
        if (first) {
            if (have < 2 && got > 0)
                continue; // need two bytes to tell the encoding
            first = false;
            enc = detect(buf.data(), have);
            if (enc != Encoding::Latin1) {
                std::memmove(buf.data(), buf.data() + 2, size_t(have - 2));
                have -= 2;
            }
        }
        const qsizetype left = feedBlock(reader, enc, buf.data(), have);
        if (left)
            buf[0] = buf[size_t(have - left)];
        have = left;
        if (got == 0)
            break;
    }
    reader.finish();
}

void SaveGridToTextFile(const GridModel &grid, const QString &path, QChar sepChar) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FqException(ioError(QStringLiteral("Cannot create file"), path, file.errorString()),
                          QStringLiteral("EFCreateError"));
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
        if (file.write(reinterpret_cast<const char *>(out.data()), bytes) != bytes) {
            const QString reason = file.errorString();
            file.cancelWriting();
            throw FqException(ioError(QStringLiteral("Cannot write file"), path, reason),
                              QStringLiteral("EInOutError"));
        }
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
    if (!file.commit())
        throw FqException(ioError(QStringLiteral("Cannot write file"), path, file.errorString()),
                          QStringLiteral("EInOutError"));
}
