/*
 * Converts between RTF bytes and RtfDocument, a list of paragraphs that each hold runs of equally
 * formatted text. write() emits a fixed header, a table of the colours used and one group per run.
 * read() bounds the input size and hands it to Reader, which walks the bytes once with a stack of
 * per-group State and builds runs as characters arrive. plainText() drops the formatting.
 */
#include "app/signaturertf.h"

#include <QStringList>

#include "base/textcodec.h"

// Runs of one paragraph are joined with nothing between them, and paragraphs with '\n'.
QString RtfDocument::plainText() const {
    QStringList lines;
    for (const RtfParagraph &p : paragraphs) {
        QString line;
        for (const RtfRun &r : p)
            line += r.text;
        lines << line;
    }
    return lines.join(u'\n');
}

namespace rtf {
namespace {

void escapeText(QByteArray &out, const QString &text) {
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else if (c >= 0x80) {
            // Signed 16-bit code units; "?" is what a reader without Unicode shows.
            out += "\\u" + QByteArray::number(int(qint16(c))) + '?';
        }
        // Other control characters have no place in the note.
    }
}

// Formatting in effect at one group depth: '{' saves a copy and '}' restores it, so a change made
// inside a group ends with that group.
struct State {
    bool bold = false, italic = false, underline = false, strike = false;
    int halfPoints = 0;
    int colorIndex = 0;
    int skipAfterUnicode = 1;
    enum Dest { Text, Skip, ColorTable } dest = Text;
};

// Holds a reference to the bytes, so it must not outlive them; read() uses it only as a temporary.
class Reader {
public:
    explicit Reader(const QByteArray &b) : b_(b) {}

    std::optional<RtfDocument> run() {
        if (!b_.startsWith("{\\rtf"))
            return std::nullopt;
        // The document starts with one paragraph, which the paragraph breaks extend.
        doc_.paragraphs.append(RtfParagraph());
        std::vector<State> stack;
        State st;
        int pendingSkip = 0; // fallback characters still to drop after \uN
        bool groupStart = false;
        qsizetype i = 0;
        const qsizetype n = b_.size();
        while (i < n) {
            const char c = b_.at(i);
            if (c == '{') {
                stack.push_back(st);
                // Tells the next token that it opens a group, which \* and the skipped
                // destinations depend on.
                groupStart = true;
                pendingSkip = 0;
                ++i;
                continue;
            }
            if (c == '}') {
                // A '}' with no open group is unbalanced input and fails the read.
                if (stack.empty())
                    return std::nullopt;
                // Closing the colour table also appends the entry after its last ';', which stays
                // empty unless a colour word came before the brace.
                if (st.dest == State::ColorTable)
                    finishColor();
                st = stack.back();
                stack.pop_back();
                pendingSkip = 0;
                ++i;
                if (stack.empty())
                    return finish(i);
                continue;
            }
            const bool firstInGroup = groupStart;
            groupStart = false;
            if (c == '\\') {
                if (i + 1 >= n)
                    return std::nullopt;
                const char s = b_.at(i + 1);
                if (isLetter(s)) {
                    qsizetype j = i + 1;
                    while (j < n && isLetter(b_.at(j)) && j - i < 32)
                        ++j;
                    const QByteArray word = b_.mid(i + 1, j - i - 1);
                    std::optional<int> param;
                    qsizetype k = j;
                    bool negative = false;
                    if (k < n && b_.at(k) == '-') {
                        negative = true;
                        ++k;
                    }
                    qsizetype digits = k;
                    while (digits < n && isDigit(b_.at(digits)) && digits - k < 10)
                        ++digits;
                    if (digits > k) {
                        // Ten digits fit in long long; 9999999999 clamps to 2147483647.
                        const long long v = b_.mid(k, digits - k).toLongLong();
                        param =
                            int(qBound<long long>(-2147483647LL, negative ? -v : v, 2147483647LL));
                        j = digits;
                    }
                    // One space after a control word is its delimiter and is consumed; any further
                    // spaces are text.
                    if (j < n && b_.at(j) == ' ')
                        ++j;
                    i = j;
                    controlWord(word, param, st, firstInGroup, pendingSkip);
                    continue;
                }
                i += 2;
                switch (s) {
                case '\\':
                case '{':
                case '}':
                    character(QChar(QLatin1Char(s)), st, pendingSkip);
                    break;
                case '~':
                    character(QChar(0x00a0), st, pendingSkip);
                    break;
                // \'hh is one Windows-1252 byte, so \'e9 gives é. Fewer than two characters left
                // fails the read, and bad hex consumes both characters and adds nothing.
                case '\'': {
                    if (i + 2 > n)
                        return std::nullopt;
                    bool ok = false;
                    const int byte = b_.mid(i, 2).toInt(&ok, 16);
                    i += 2;
                    if (ok) {
                        const QString t = textcodec::fromWindows1252(QByteArray(1, char(byte)));
                        character(t.isEmpty() ? QChar(u'?') : t.at(0), st, pendingSkip);
                    }
                    break;
                }
                case '*':
                    if (firstInGroup)
                        st.dest = State::Skip; // an optional destination this reader does not know
                    break;
                // A backslash before a raw line break is a paragraph break.
                case '\r':
                case '\n':
                    paragraph(st);
                    break;
                default:
                    break; // \- \_ and the like
                }
                continue;
            }
            ++i;
            // Raw line breaks in the bytes are layout only, never text.
            if (c == '\r' || c == '\n')
                continue;
            // In the colour table, plain text matters only as ';', which closes one entry.
            if (st.dest == State::ColorTable) {
                if (c == ';')
                    finishColor();
                continue;
            }
            // Any other byte is taken as Latin-1.
            character(QChar(QLatin1Char(c)), st, pendingSkip);
        }
        return std::nullopt; // cut off: the outer group never closed
    }

private:
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void controlWord(const QByteArray &w, std::optional<int> p, State &st, bool firstInGroup,
                     int &pendingSkip) {
        // A word without a parameter, or with a nonzero one, turns its format on: \b and \b1 set
        // bold, and \b0 clears it.
        const bool on = !p || *p != 0;
        if (w == "fonttbl" || w == "stylesheet" || w == "info" || w == "pict" || w == "header" ||
            w == "footer" || w == "object" || w == "fldinst" || w == "listtable" ||
            w == "listoverridetable" || w == "themedata" || w == "latentstyles" ||
            w == "generator") {
            // A destination word skips its group when it opens the group or the group holds text;
            // the saved state returns at the group's '}'.
            if (firstInGroup || st.dest == State::Text)
                st.dest = State::Skip;
            return;
        }
        if (w == "colortbl") {
            st.dest = State::ColorTable;
            return;
        }
        // Any control word inside the table marks the entry set, and each colour component is
        // clamped to 0..255.
        if (st.dest == State::ColorTable) {
            const int v = qBound(0, p.value_or(0), 255);
            if (w == "red")
                red_ = v;
            else if (w == "green")
                green_ = v;
            else if (w == "blue")
                blue_ = v;
            colorSet_ = true;
            return;
        }
        if (st.dest == State::Skip)
            return;
        if (w == "b")
            st.bold = on;
        else if (w == "i")
            st.italic = on;
        else if (w == "ul")
            st.underline = on;
        else if (w == "ulnone")
            st.underline = false;
        else if (w == "strike")
            st.strike = on;
        else if (w == "fs")
            st.halfPoints = p && *p > 0 && *p <= 3200 ? *p : 0;
        else if (w == "cf")
            st.colorIndex = qMax(0, p.value_or(0));
        else if (w == "plain") {
            st.bold = st.italic = st.underline = st.strike = false;
            st.halfPoints = 0;
            st.colorIndex = 0;
        } else if (w == "par" || w == "line")
            paragraph(st);
        else if (w == "tab")
            character(QChar(u'\t'), st, pendingSkip);
        else if (w == "uc")
            st.skipAfterUnicode = qBound(0, p.value_or(1), 8);
        else if (w == "u" && p) {
            const int v = *p < 0 ? *p + 65536 : *p;
            if (v >= 0 && v <= 0xffff) {
                const int skip = st.skipAfterUnicode;
                pendingSkip = 0;
                character(QChar(char16_t(v)), st, pendingSkip);
                pendingSkip = skip;
            }
            return;
        }
        // Any other control word ends a pending fallback.
        pendingSkip = 0;
    }

    void character(QChar ch, const State &st, int &pendingSkip) {
        if (pendingSkip > 0) {
            --pendingSkip; // the fallback of a \uN escape
            return;
        }
        // Text in skipped destinations and in the colour table is dropped once any fallback has
        // been consumed.
        if (st.dest != State::Text)
            return;
        RtfRun r;
        r.bold = st.bold;
        r.italic = st.italic;
        r.underline = st.underline;
        r.strike = st.strike;
        r.halfPoints = st.halfPoints;
        // Index 0, and entries that were empty or never defined, give no colour.
        if (st.colorIndex > 0 && st.colorIndex < colors_.size() && colors_[st.colorIndex])
            r.color = colors_[st.colorIndex];
        RtfParagraph &para = doc_.paragraphs.last();
        // A character with the format of the paragraph's last run extends that run instead of
        // starting a new one.
        if (!para.isEmpty() && para.last().sameFormat(r)) {
            para.last().text += ch;
        } else {
            r.text = ch;
            para.append(r);
        }
    }

    // Breaks inside skipped destinations do not start a paragraph.
    void paragraph(const State &st) {
        if (st.dest == State::Text)
            doc_.paragraphs.append(RtfParagraph());
    }

    // Packs the entry as 0xRRGGBB, so red 255, green 128 and blue 0 give 0xFF8000, then clears the
    // components for the next entry.
    void finishColor() {
        // The first entry of the table is usually empty: the automatic colour.
        colors_.append(colorSet_ ? std::optional<quint32>(quint32(red_ << 16 | green_ << 8 | blue_))
                                 : std::nullopt);
        red_ = green_ = blue_ = 0;
        colorSet_ = false;
    }

    std::optional<RtfDocument> finish(qsizetype end) {
        // Only blanks may follow the document's outer group.
        for (qsizetype k = end; k < b_.size(); ++k) {
            const char c = b_.at(k);
            if (c != '\r' && c != '\n' && c != ' ' && c != '\t' && c != '\0')
                return std::nullopt;
        }
        return doc_;
    }

    const QByteArray &b_;
    RtfDocument doc_;
    // Entries in table order, where the first is normally empty, so \cf0 and \cf1 of such a table
    // both give no colour.
    QVector<std::optional<quint32>> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
};

} // namespace

// Colours are numbered by first use after an empty first entry, so the first colour is \cf1: runs
// in red and then blue give ";\red255\green0\blue0;\red0\green0\blue255;".
QByteArray write(const RtfDocument &doc) {
    QVector<quint32> colors;
    for (const RtfParagraph &p : doc.paragraphs)
        for (const RtfRun &r : p)
            if (r.color && !colors.contains(*r.color))
                colors.append(*r.color);
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Sans;}}";
    if (!colors.isEmpty()) {
        out += "{\\colortbl ;";
        for (quint32 c : colors)
            out += "\\red" + QByteArray::number((c >> 16) & 0xff) + "\\green" +
                   QByteArray::number((c >> 8) & 0xff) + "\\blue" + QByteArray::number(c & 0xff) +
                   ';';
        out += '}';
    }
    out += "\r\n\\uc1\\pard\\plain ";
    for (qsizetype i = 0; i < doc.paragraphs.size(); ++i) {
        // Paragraphs are separated by \par, so n paragraphs give n - 1 of them.
        if (i > 0)
            out += "\\par\r\n";
        for (const RtfRun &r : doc.paragraphs[i]) {
            // Each run is its own group, so its formatting ends at its '}' and the next run starts
            // plain.
            out += '{';
            const qsizetype open = out.size();
            if (r.bold)
                out += "\\b";
            if (r.italic)
                out += "\\i";
            if (r.underline)
                out += "\\ul";
            if (r.strike)
                out += "\\strike";
            if (r.halfPoints > 0)
                out += "\\fs" + QByteArray::number(r.halfPoints);
            if (r.color)
                out += "\\cf" + QByteArray::number(colors.indexOf(*r.color) + 1);
            // The space is written only after control words, so the text of a plain run follows
            // '{' directly.
            if (out.size() > open)
                out += ' '; // ends the last control word
            escapeText(out, r.text);
            out += '}';
        }
    }
    out += "}\r\n";
    return out;
}

std::optional<RtfDocument> read(const QByteArray &bytes) {
    // Input larger than MaxFileSize is refused before any parsing.
    if (bytes.size() > MaxFileSize)
        return std::nullopt;
    return Reader(bytes).run();
}

} // namespace rtf
