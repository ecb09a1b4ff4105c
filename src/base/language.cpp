/*
 * Reads language files into sections of parsed text entries and picks which language and message
 * file to use from the folder's contents. LngFile::load runs each key through parseKey and keeps
 * only the keys that name a text, grouped by the section header in force at that line. entries()
 * then gathers these per form class. chooseLanguage and chooseMessageFile accept only plain names
 * that exist as files in the folder, with English as the fallback.
 */
#include "base/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/textcodec.h"
#include "platform/filereading.h"

namespace {
constexpr qint64 maxLanguageFileSize = 8 * 1024 * 1024;

// Accepts only keys that name a text. A key with an empty dotted part, such as "a..Caption" or
// "list.", is rejected. For example, "listcombo.Items[1]" gives path ["listcombo"], property
// "Items" and index 1.
bool parseKey(const QString &key, LngEntry &entry) {
    static const QRegularExpression item(QStringLiteral("^Items\\[(\\d{1,4})\\]$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList parts = key.split(u'.');
    for (const QString &p : parts)
        if (p.isEmpty())
            return false;
    const QString last = parts.takeLast();
    if (last.compare(QStringLiteral("Caption"), Qt::CaseInsensitive) == 0) {
        // "Header.Caption" needs a component before "Header", so a bare "Header.Caption" is
        // rejected. A bare "Caption" leaves the path empty and stands for the form's own caption.
        if (!parts.isEmpty() &&
            parts.last().compare(QStringLiteral("Header"), Qt::CaseInsensitive) == 0) {
            parts.removeLast();
            if (parts.isEmpty())
                return false;
            entry.property = QStringLiteral("Header.Caption");
        } else {
            entry.property = QStringLiteral("Caption");
        }
    } else if (last.compare(QStringLiteral("Hint"), Qt::CaseInsensitive) == 0) {
        // A hint or an item always belongs to a named component, never to the form itself.
        if (parts.isEmpty())
            return false;
        entry.property = QStringLiteral("Hint");
    } else if (auto m = item.match(last); m.hasMatch()) {
        if (parts.isEmpty())
            return false;
        entry.property = QStringLiteral("Items");
        entry.index = m.captured(1).toInt();
    } else {
        return false; // not a text
    }
    entry.path = parts;
    return true;
}
} // namespace

bool LngFile::load(const QString &path, QString *error) {
    // Cleared and set before the read, so a failed load leaves no sections and still reports the
    // path it tried.
    sections_.clear();
    fileName_ = path;
    const platform::FileRead read = platform::readRegularFile(path, maxLanguageFileSize);
    if (!read.ok()) {
        if (error)
            *error = read.status == platform::FileRead::TooLarge
                         ? QStringLiteral("The language file is too large: %1").arg(path)
                     : read.status == platform::FileRead::NotRegular ? read.message(path)
                                                                     : read.reason;
        return false;
    }
    const QString text = textcodec::decode(read.bytes);
    Section *current = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Removing a trailing carriage return lets files with CRLF line ends parse the same as LF
        // files.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            // A repeated section name makes a new section. entries() joins all sections of that
            // name in file order.
            sections_.append({trimmed.mid(1, trimmed.size() - 2).trimmed().toString(), {}});
            // The pointer is taken again after every append, because appending may move the list's
            // elements.
            current = &sections_.last();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Entries before the first header are ignored. So are lines without '=' and lines that
        // begin with '='.
        if (!current || eq <= 0)
            continue;
        LngEntry entry;
        if (!parseKey(line.left(eq).trimmed().toString(), entry))
            continue;
        // The value is not trimmed, so spaces around the translated text are kept.
        entry.value = line.mid(eq + 1).toString();
        current->entries.append(entry);
    }
    return true;
}

QList<LngEntry> LngFile::entries(const QString &formClass) const {
    QList<LngEntry> result;
    for (const Section &s : sections_)
        if (s.name.compare(formClass, Qt::CaseInsensitive) == 0)
            result += s.entries;
    return result;
}

bool isPlainFileName(const QString &name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           name != QStringLiteral(".") && name != QStringLiteral("..");
}

namespace {
bool fileIn(const QString &folder, const QString &name) {
    return isPlainFileName(name) && QFileInfo(QDir(folder).filePath(name)).isFile();
}
} // namespace

QString chooseLanguage(const QString &languageKey, const QString &folder) {
    const QString english = QStringLiteral("English.lng");
    if (!languageKey.isEmpty() && fileIn(folder, languageKey))
        return languageKey.chopped(qMin<qsizetype>(4, languageKey.size()));
    if (fileIn(folder, english))
        return QStringLiteral("English");
    return {};
}

QString chooseMessageFile(const QString &messageKey, const QString &folder, bool fallback) {
    const QString english = QStringLiteral("English.mes");
    // With no name set, English is used whether or not `fallback` is set.
    if (messageKey.isEmpty())
        return fileIn(folder, english) ? QDir(folder).filePath(english) : QString();
    if (fileIn(folder, messageKey))
        return QDir(folder).filePath(messageKey);
    if (fallback && fileIn(folder, english))
        return QDir(folder).filePath(english);
    return {};
}
