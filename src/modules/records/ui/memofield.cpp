#include "modules/records/ui/memofield.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace {
// The text put in and the document's characters right after it.
constexpr char LoadedText[] = "fqMemoLoaded";
constexpr char LoadedRaw[] = "fqMemoLoadedRaw";
} // namespace

void setMemoText(QPlainTextEdit *memo, const QString &text) {
    memo->setPlainText(text);
    memo->setProperty(LoadedText, text);
    memo->setProperty(LoadedRaw, memo->document()->toRawText());
}

QString memoFieldText(const QPlainTextEdit *memo) {
    QString raw = memo->document()->toRawText();
    // Compared by the document's characters, not by a modified flag: an edit
    // undone, or a box cleared and typed again, holds what it held.
    const QVariant loaded = memo->property(LoadedText);
    if (loaded.isValid() && raw == memo->property(LoadedRaw).toString())
        return loaded.toString();
    // The breaks toPlainText turns into LF; its turning of no-break spaces
    // into spaces is what this is here to avoid.
    for (QChar &c : raw)
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // a frame's start and end, which a plain text box has none of
        case 0xfdd1:
            c = u'\n';
            break;
        default:
            break;
        }
    return raw;
}
