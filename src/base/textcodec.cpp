/*
 * Decodes outside text files into QString and encodes text back. sniffMark checks for a byte-order
 * mark, and tryUtf8 tests unmarked bytes for valid UTF-8. sniff and decode test in the same order,
 * so sniff reports what decode picks. Unmarked bytes that fail UTF-8 are read as Windows-1252, so
 * decode returns text for any input.
 */
#include "base/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace textcodec {

namespace {
// Only the mark is looked at, so Utf8 here means "no mark", not that the bytes are valid UTF-8.
Encoding sniffMark(const QByteArray &bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16Le;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16Be;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    return Encoding::Utf8;
}

// The text when the bytes are valid UTF-8.
std::optional<QString> tryUtf8(const QByteArray &bytes) {
    // Any invalid sequence sets hasError, and the partly decoded text is then discarded.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}
} // namespace

Encoding sniff(const QByteArray &bytes) {
    const Encoding e = sniffMark(bytes);
    if (e != Encoding::Utf8)
        return e;
    return tryUtf8(bytes) ? Encoding::Utf8 : Encoding::EightBit;
}

QString fromWindows1252(const QByteArray &bytes) {
    return QStringDecoder("windows-1252")(bytes);
}

QByteArray toWindows1252(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    QStringEncoder encoder("windows-1252");
    // The encoder writes 0x1A for a character the code page lacks; such a
    // character becomes "?" here, as the code page's default character.
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair goes to the encoder as one unit, so a character outside the code page
        // yields one "?" rather than two.
        const qsizetype width =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                              : 1;
        const QStringView one = text.sliced(i, width);
        // A real 0x1A in the text is copied through as itself, because the encoder's output for it
        // could not be told apart from its mark for a lacking character.
        if (one.size() == 1 && one[0] == QChar(0x1A)) {
            out.append('\x1A');
        } else {
            const QByteArray b = encoder(one);
            out.append(b == QByteArray("\x1A", 1) ? QByteArray("?") : b);
        }
        i += width;
    }
    return out;
}

QString decode(const QByteArray &bytes) {
    switch (sniffMark(bytes)) {
    case Encoding::Utf16Le:
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    case Encoding::Utf16Be:
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    case Encoding::Utf8Bom:
        return QString::fromUtf8(bytes.mid(3));
    case Encoding::Utf8:
    case Encoding::EightBit:
        break;
    }
    // Unmarked or empty input is taken as UTF-8 when every sequence is valid; otherwise each byte
    // is read as one Windows-1252 character.
    if (auto text = tryUtf8(bytes))
        return *text;
    return fromWindows1252(bytes);
}

QByteArray utf16LeWithBom(const QString &text) {
    QByteArray out("\xFF\xFE", 2);
    out += QStringEncoder(QStringEncoder::Utf16LE)(text);
    return out;
}

QByteArray utf16LeLines(const QStringList &lines) {
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return utf16LeWithBom(text);
}

QStringList splitLines(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR directly followed by LF is one break: "a\r\nb\n" gives ["a","b"], while "a\n\nb"
            // gives ["a","","b"].
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString withoutControls(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out += c;
        else if (c == u'\t')
            out += u' ';
    return out;
}

QString oneLine(QString text) {
    // CR LF is replaced before single CR and LF, so one break becomes one blank and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace textcodec
