#include "base/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace textcodec {

namespace {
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
    // 0x80..0x9F; the five unassigned bytes map to the control characters.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.resize(bytes.size());
    QChar *dst = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *dst++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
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
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace textcodec
