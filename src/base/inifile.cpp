/*
 * Reads and writes settings files made of lines: parseLine sorts each line into a section header,
 * an entry or anything else, and section and key names compare without regard to case. Reads go
 * through rawValue and valueIn, which make one pass over the decoded lines and look only in the
 * first section of the given name. Every write holds guardWrite while it loads the whole file with
 * load(true), edits the lines with applyWrite or applyDelete, and rewrites the file with save.
 * Snapshot reads the file once for many reads, and Batch queues writes and applies them all to one
 * load at commit.
 */
#include "base/inifile.h"

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/textcodec.h"
#include "platform/filereading.h"
#include "platform/filewriting.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <cctype>
#include <limits>

namespace {

enum class Kind { Other, Section, Entry };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;  // section or key name
    QString value; // entry value as stored (trimmed, quotes still on)
};

// A line starting with '[' is a header even without a closing bracket ("[Main" names "Main"), and
// text after ']' is dropped. An entry splits at its first '=', so "a = b=c" gives name "a" and
// value "b=c". Lines without '=' and lines starting with ';' count as Other.
Parsed parseLine(const QString &line) {
    const QString t = line.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        return {Kind::Section, (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed(), {}};
    }
    if (t.isEmpty() || t.startsWith(u';'))
        return {};
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return {};
    return {Kind::Entry, t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
}

bool same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Needs at least two characters, with the same quote, " or ', at both ends: "'x'" counts, a lone "
// or "\"x'" does not.
bool wrappedInQuotes(const QString &v) {
    return v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
}

// A value wrapped in a matching pair of quotes is read without them, so values
// with leading or trailing blanks survive the trimming of the dialect.
QString unquote(const QString &v) {
    return wrappedInQuotes(v) ? v.mid(1, v.size() - 2) : v;
}

QString quoteForWrite(const QString &value) {
    // A line break would end the entry and let the rest of the value become
    // entries of their own; a value is one line.
    const QString v = textcodec::oneLine(value);
    // A value with outer blanks, or one that already looks quoted, gets one more pair of double
    // quotes, which unquote strips on reading: "\"a\"" is stored as "\"\"a\"\"" and reads back as
    // "\"a\"".
    const bool blanks = !v.isEmpty() && (v.front().isSpace() || v.back().isSpace());
    return (blanks || wrappedInQuotes(v)) ? u'"' + v + u'"' : v;
}

QString boolText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Names get the same treatment as values, so a section or key cannot spill onto a second line.
// Trimming matches the trimming parseLine applies to names on reading.
QString oneLine(QString name) {
    name.replace(u'\r', u' ').replace(u'\n', u' ');
    return name.trimmed();
}

} // namespace

// The file's lines, without their line ends, and the single line end that bytesOf puts after every
// line.
struct IniFile::Lines {
    QStringList lines;
    QString eol = QStringLiteral("\r\n"); // new files: the dialect's CR LF

    // Index of the first header of `section`, or -1.
    qsizetype findSection(const QString &section) const {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Parsed p = parseLine(lines[i]);
            if (p.kind == Kind::Section && same(p.name, section))
                return i;
        }
        return -1;
    }
    // One past the last line belonging to the section that starts at `header`.
    qsizetype sectionEnd(qsizetype header) const {
        // Stops at the next header or at the end of the file, so a header on the last line gives
        // lines.size().
        qsizetype i = header + 1;
        while (i < lines.size() && parseLine(lines[i]).kind != Kind::Section)
            ++i;
        return i;
    }
    // Searches only between the header and sectionEnd and returns the first match. `out` receives
    // the entry with the key spelled as it is in the file.
    qsizetype findKey(qsizetype header, const QString &key, Parsed *out = nullptr) const {
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            Parsed p = parseLine(lines[i]);
            if (p.kind == Kind::Entry && same(p.name, key)) {
                if (out)
                    *out = std::move(p);
                return i;
            }
        }
        return -1;
    }
};

IniFile::IniFile(const QString &path) : path_(path) {}

QString IniFile::fileName() const {
    return currentPath();
}

// A missing file, or a link (status Link), reads as empty, so a write then creates the file from
// scratch.
IniFile::Lines IniFile::load(bool forWrite) const {
    Lines l;
    const platform::FileRead read =
        platform::readRegularFile(currentPath(), MaxFileBytes, !linkUnread_);
    if (read.status == platform::FileRead::Missing || read.status == platform::FileRead::Link)
        return l;
    // A write rewrites the whole file: one that exists but cannot be read
    // (nor a pipe or a device in its place) must not be replaced by the
    // single entry being written.
    if (!read.ok()) {
        if (forWrite)
            throw EIniFileException(
                QStringLiteral("Unable to write to %1. %2").arg(currentPath(), read.reason));
        return l;
    }
    const QByteArray &bytes = read.bytes;
    // A file edited by hand with bare LF line ends keeps them.
    if (bytes.contains('\n') && !bytes.contains("\r\n"))
        l.eol = QStringLiteral("\n");
    l.lines = textcodec::splitLines(textcodec::decode(bytes));
    return l;
}

// An empty reason from replaceFile means the write succeeded. Any other reason becomes an
// EIniFileException that names the path.
void IniFile::save(const Lines &l) const {
    const QString path = currentPath();
    const QFileInfo info(path);
    QString reason;
    // A rename would happily replace a read-only file. A link not read is
    // replaced, whatever it leads to.
    if (info.exists() && !(linkUnread_ && info.isSymLink()) && !info.isWritable()) {
        reason = platform::systemReason(EACCES);
    } else {
        reason = platform::replaceFile(path, bytesOf(l), newFileModel_,
                                       !newFilePrivate_ && !newFileModel_.isEmpty());
    }
    if (!reason.isEmpty())
        throw EIniFileException(QStringLiteral("Unable to write to %1. %2").arg(path, reason));
}

namespace {

// The value of `key` in the first section named `section`: a later section of
// the same name does not count.
std::optional<QString> valueIn(const QStringList &lines, const QString &section,
                               const QString &key) {
    // The first entry of the key in the first matching section wins. A value is cut to
    // MaxValueLength only after its quotes are removed.
    bool inSection = false;
    for (const QString &line : lines) {
        const Parsed p = parseLine(line);
        if (p.kind == Kind::Section) {
            if (inSection)
                return std::nullopt;
            inSection = same(p.name, section);
        } else if (inSection && p.kind == Kind::Entry && same(p.name, key)) {
            return unquote(p.value).left(IniFile::MaxValueLength);
        }
    }
    return std::nullopt;
}

// A missing key and a text that is not an integer both give `def`.
int integerOr(const std::optional<QString> &raw, int def) {
    return raw ? IniFile::parseInteger(*raw).value_or(def) : def;
}

} // namespace

// Unlike load(true), this never throws: an unreadable or missing file simply gives nullopt, and
// every reader falls back to its default.
std::optional<QString> IniFile::rawValue(const QString &section, const QString &key) const {
    // One pass over the file without building anything: this runs at every
    // read of every setting.
    const platform::FileRead read =
        platform::readRegularFile(currentPath(), MaxFileBytes, !linkUnread_);
    if (!read.ok())
        return std::nullopt;
    return valueIn(textcodec::splitLines(textcodec::decode(read.bytes)), section, key);
}

// The lines are read once, here. Later changes to the file are not seen by this snapshot.
IniFile::Snapshot::Snapshot(const IniFile &ini)
    : lines_(ini.load(false).lines), fileName_(ini.fileName()) {}

QString IniFile::Snapshot::readString(const QString &section, const QString &key,
                                      const QString &def) const {
    return valueIn(lines_, section, key).value_or(def);
}

int IniFile::Snapshot::lineOf(const QString &section, const QString &key) const {
    int header = 0;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const Parsed p = parseLine(lines_.at(i));
        if (p.kind == Kind::Section) {
            if (header)
                break;
            if (same(p.name, section))
                header = int(i + 1);
        } else if (header && !key.isEmpty() && p.kind == Kind::Entry && same(p.name, key)) {
            return int(i + 1);
        }
    }
    return header;
}

int IniFile::Snapshot::readInteger(const QString &section, const QString &key, int def) const {
    return integerOr(valueIn(lines_, section, key), def);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
    return rawValue(section, key).value_or(def);
}

// Examples: "+0x1F" gives 31 and "-12" gives -12, while "0x", "1 2" and "0x-5" give nullopt. Only
// ASCII digits are accepted. The range is checked as a long long before narrowing, so "2147483648"
// is refused and "-2147483648" gives the int minimum.
std::optional<int> IniFile::parseInteger(const QString &text) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.front() == u'-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (!(base == 16 ? isxdigit(c.unicode()) && c.unicode() < 128
                         : c.isDigit() && c.unicode() < 128))
            return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const qlonglong s = negative ? -v : v;
    if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(s);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
    return integerOr(rawValue(section, key), def);
}

// Any nonzero integer reads as true. Text such as "true" is not an integer, so it gives `def`.
bool IniFile::readBool(const QString &section, const QString &key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

// Parsed with the process-wide decimal separator, the one that writeFloat also writes with.
double IniFile::readFloat(const QString &section, const QString &key, double def) const {
    const auto raw = rawValue(section, key);
    return raw ? formatSettings().parseNumber(*raw).value_or(def) : def;
}

QDateTime IniFile::readDateTime(const QString &section, const QString &key,
                                const QDateTime &def) const {
    const auto raw = rawValue(section, key);
    return raw ? formatSettings().parseDateTime(*raw).value_or(def) : def;
}

// Written as short date, blank, long time: the form that readDateTime's parseDateTime reads back.
void IniFile::writeDateTime(const QString &section, const QString &key, const QDateTime &value) {
    writeString(section, key, formatSettings().formatDateTime(value));
}

void IniFile::applyWrite(Lines &l, const QString &section, const QString &key,
                         const QString &value) {
    const QString sec = oneLine(section);
    const QString k = oneLine(key);
    const QString v = quoteForWrite(value);
    // A section that is not yet in the file is appended at the end, together with its entry.
    const qsizetype header = l.findSection(sec);
    if (header < 0) {
        l.lines << u'[' + sec + u']' << k + u'=' + v;
    } else {
        Parsed old;
        const qsizetype at = l.findKey(header, k, &old);
        if (at >= 0) {
            // The blanks that were around '=' on the old line are not kept.
            l.lines[at] = old.name + u'=' + v; // keeps the spelling already in the file
        } else {
            // After the section's last non-blank line, so blank lines that
            // separate it from the next section stay where they are.
            qsizetype insertAt = l.sectionEnd(header);
            // Example: with "[A]", "x=1", "", "[B]" and the header at 0, sectionEnd is 3 and
            // insertAt moves back to 2, so the new entry goes before the blank line.
            while (insertAt > header + 1 && l.lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            l.lines.insert(insertAt, k + u'=' + v);
        }
    }
}

// Each call reads and rewrites the whole file. A Batch makes several changes with a single
// rewrite.
void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    const auto held = guardWrite();
    Lines l = load(true);
    applyWrite(l, section, key, value);
    save(l);
}

// Only queues the write: the file is not touched before commit.
void IniFile::Batch::writeString(const QString &section, const QString &key, const QString &value) {
    writes_.push_back({section, key, value});
}

void IniFile::Batch::writeInteger(const QString &section, const QString &key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::Batch::writeBool(const QString &section, const QString &key, bool value) {
    writeString(section, key, boolText(value));
}

void IniFile::Batch::deleteKey(const QString &section, const QString &key) {
    writes_.push_back({section, key, std::nullopt});
}

// Every line, the last one included, ends with the line end. The text is always written as UTF-8.
QByteArray IniFile::bytesOf(const Lines &l) {
    QString text;
    for (const QString &line : l.lines)
        text += line + l.eol;
    return text.toUtf8();
}

// Uses load(true), so a file that cannot be read throws here. Writes apply in queue order: a later
// write to the same key wins, and a delete after a write removes it.
IniFile::Lines IniFile::Batch::applied() const {
    Lines l = ini_.load(true);
    for (const Write &w : writes_) {
        if (w.value)
            applyWrite(l, w.section, w.key, *w.value);
        else
            applyDelete(l, w.section, w.key);
    }
    return l;
}

QByteArray IniFile::Batch::bytes() const {
    return bytesOf(applied());
}

// Applies only the queued writes, to an empty file, and skips deletes: the lines the batch alone
// would produce.
QStringList IniFile::Batch::linesAlone() const {
    Lines l;
    for (const Write &w : writes_)
        if (w.value)
            applyWrite(l, w.section, w.key, *w.value);
    return l.lines;
}

void IniFile::Batch::commit() {
    // An empty batch neither reads nor writes the file.
    if (writes_.empty())
        return;
    const auto held = ini_.guardWrite();
    ini_.save(applied());
    // Reached only when save did not throw, so a failed commit keeps its queued writes.
    writes_.clear();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value) {
    writeString(section, key, boolText(value));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value) {
    writeString(section, key, formatSettings().formatNumber(value));
}

// Reads with load(false), so a file that cannot be read reports no section.
bool IniFile::sectionExists(const QString &section) const {
    return load(false).findSection(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const {
    return rawValue(section, key).has_value();
}

QStringList IniFile::readSection(const QString &section) const {
    const Lines l = load(false);
    QStringList keys;
    const qsizetype header = l.findSection(section);
    if (header < 0)
        return keys;
    const qsizetype end = l.sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Parsed p = parseLine(l.lines[i]);
        if (p.kind == Kind::Entry)
            keys << p.name;
    }
    return keys;
}

QStringList IniFile::readSections() const {
    QStringList names;
    for (const QString &line : load(false).lines) {
        const Parsed p = parseLine(line);
        // Duplicate section names are listed once, in the spelling of their first header.
        if (p.kind == Kind::Section && !names.contains(p.name, Qt::CaseInsensitive))
            names << p.name;
    }
    return names;
}

void IniFile::eraseSection(const QString &section) {
    const auto held = guardWrite();
    Lines l = load(true);
    bool changed = false;
    // Each pass removes the first remaining section of that name, until none is left. The file is
    // saved only if something was removed.
    for (qsizetype header; (header = l.findSection(section)) >= 0; changed = true)
        l.lines.remove(header, l.sectionEnd(header) - header);
    if (changed)
        save(l);
}

// Removes only the first matching entry of the first section of that name, and returns whether one
// was removed.
bool IniFile::applyDelete(Lines &l, const QString &section, const QString &key) {
    const qsizetype header = l.findSection(section);
    if (header < 0)
        return false;
    const qsizetype at = l.findKey(header, key);
    if (at < 0)
        return false;
    l.lines.removeAt(at);
    return true;
}

void IniFile::deleteKey(const QString &section, const QString &key) {
    const auto held = guardWrite();
    Lines l = load(true);
    if (applyDelete(l, section, key))
        save(l);
}
