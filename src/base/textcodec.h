#pragma once
// Decoding the text files the program reads from outside (settings, language
// and message files, logs): by byte-order mark when there is one, otherwise
// UTF-8 when the bytes are valid UTF-8, else the Western 8-bit code page
// (Windows-1252) that older copies of these files were written in.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace textcodec {

enum class Encoding { Utf16Le, Utf16Be, Utf8Bom, Utf8, EightBit };

// Which encoding decode() would use for these bytes.
Encoding sniff(const QByteArray &bytes);

// The text, with any byte-order mark removed.
QString decode(const QByteArray &bytes);

// Windows-1252 to Unicode (bytes 0x80..0x9F hold the typographic characters).
QString fromWindows1252(const QByteArray &bytes);
// Unicode to Windows-1252; a character the code page lacks becomes "?".
QByteArray toWindows1252(QStringView text);

// UTF-16LE with the mark FF FE.
QByteArray utf16LeWithBom(const QString &text);

// The lines, each ended by CR LF, as UTF-16LE with the mark: the form the
// program writes its own line files in.
QByteArray utf16LeLines(const QStringList &lines);

// Splits a text into lines at CR LF, LF or CR; a final line break ends the
// last line rather than starting an empty one.
QStringList splitLines(const QString &text);

// The text as one line: every line break (CR LF, CR or LF) becomes a blank.
QString oneLine(QString text);

// The text without control characters: a tab becomes a blank, every other
// one (line breaks and DEL among them) is dropped. For one-line fields whose
// files' readers take no control characters.
QString withoutControls(const QString &text);

} // namespace textcodec
