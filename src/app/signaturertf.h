#pragma once
// The rich text of the "Company / private address" note, kept in
// "signature.rtf": paragraphs of runs with bold, italic, underline,
// strike-out, a font size and a text colour. The writer makes plain RTF that
// word processors read; the reader takes that and the common subset other
// programs write (groups, \plain, \par, \uN escapes, \'hh bytes, a colour
// table) and skips destinations it does not know.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

struct RtfRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int halfPoints = 0;           // font size in half points; 0 is the editor's own
    std::optional<quint32> color; // 0xRRGGBB; none is the editor's own
    bool sameFormat(const RtfRun &o) const {
        return bold == o.bold && italic == o.italic && underline == o.underline &&
               strike == o.strike && halfPoints == o.halfPoints && color == o.color;
    }
    bool operator==(const RtfRun &o) const { return text == o.text && sameFormat(o); }
};

using RtfParagraph = QVector<RtfRun>;

struct RtfDocument {
    QVector<RtfParagraph> paragraphs; // at least one, possibly empty
    bool operator==(const RtfDocument &o) const { return paragraphs == o.paragraphs; }
    QString plainText() const;
};

namespace rtf {

// Files above this size are not read as a note.
inline constexpr qsizetype MaxFileSize = 4 * 1024 * 1024;

QByteArray write(const RtfDocument &doc);

// Nothing when the bytes are no RTF document or are cut off (unbalanced
// groups). Adjacent runs of one format come back as one run.
std::optional<RtfDocument> read(const QByteArray &bytes);

} // namespace rtf
