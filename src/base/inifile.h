#pragma once
// An ini file of the Windows profile dialect: "[Section]" lines and
// "Key=Value" entries, names matched without regard to case. There is no
// cache: every read reads the file as it stands now (so a hand edit counts at
// the next read) and every write reaches the disk before it returns. Files are
// written as UTF-8; older 8-bit files are still read.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class IniFile {
public:
    // Longest value a read returns; longer stored values are cut.
    static constexpr int MaxValueLength = 2047;
    // A larger file is no settings file of ours: reads give the defaults and
    // writes are refused, as for a file that cannot be read.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

    explicit IniFile(const QString &path);
    virtual ~IniFile() = default;

    QString fileName() const;

    // A file this object creates gets only what the process's umask allows,
    // unless it is a vehicle's settings file: given the vehicle's fuel file
    // as `model`, it takes that file's access rights or, without it, the
    // vehicle folder's (see platform::newFilePermissions).
    void setNewFileModel(const QString &model) { newFileModel_ = model; }
    // The umask alone even with a model.
    void setNewFilePrivate() { newFilePrivate_ = true; }
    // A link standing as the file is none of it: reads give the defaults,
    // and a write replaces the link by a file holding what was written,
    // never what the link leads to.
    void setLinkUnread() { linkUnread_ = true; }

    // Held from before a write reads the file until its new content is in
    // place: a file that belongs to a set saved as a whole (a vehicle's
    // settings file) must not be rewritten from what it held before a save
    // of the set replaced it. The guard may throw to refuse the write.
    using WriteGuard = std::function<std::shared_ptr<void>()>;
    void setWriteGuard(WriteGuard guard) { writeGuard_ = std::move(guard); }

    // A missing file, section or key gives the default. A key present with an
    // empty value gives the empty text to readString but the default to the
    // typed reads, as does any value that does not convert.
    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    double readFloat(const QString &section, const QString &key, double def) const;
    // A date and time in the formats in force (short date, blank, long time).
    QDateTime readDateTime(const QString &section, const QString &key, const QDateTime &def) const;

    // Replaces an existing entry in place, else appends it to its section
    // (creating the section at the end, and the file, when missing).
    // Throws EIniFileException "Unable to write to <path>. <reason>" on failure.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);
    void writeDateTime(const QString &section, const QString &key, const QDateTime &value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // key names, in file order
    QStringList readSections() const;

    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    // Integer text of the dialect: optional sign, decimal digits or "0x" hex.
    static std::optional<int> parseInteger(const QString &text);

    class Batch;
    class Snapshot;

protected:
    // Path of the file at this moment (SettingsIni follows the program folder).
    virtual QString currentPath() const { return path_; }

private:
    struct Lines;
    Lines load(bool forWrite) const;
    void save(const Lines &lines) const;
    static QByteArray bytesOf(const Lines &lines);
    std::optional<QString> rawValue(const QString &section, const QString &key) const;
    static void applyWrite(Lines &lines, const QString &section, const QString &key,
                           const QString &value);
    // False when there was no such key.
    static bool applyDelete(Lines &lines, const QString &section, const QString &key);

    std::shared_ptr<void> guardWrite() const { return writeGuard_ ? writeGuard_() : nullptr; }

    QString path_;
    QString newFileModel_;
    bool newFilePrivate_ = false;
    bool linkUnread_ = false;
    WriteGuard writeGuard_;
};

// Writes gathered and applied in one rewrite of the file, for a caller that
// writes many keys at once. Nothing reaches the disk before commit(), which
// reads the file as it stands then, applies the writes in order exactly as
// one-by-one writes would, and saves the result once through a temporary
// file: a failed commit leaves the file as it was. Writes not committed are
// dropped.
class IniFile::Batch {
public:
    explicit Batch(IniFile &ini) : ini_(ini) {}

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    // A missing key or section is no error: nothing is deleted.
    void deleteKey(const QString &section, const QString &key);

    // Throws EIniFileException "Unable to write to <path>" on failure; the
    // writes stay gathered, so a later commit may try again.
    void commit();
    // The file's bytes as commit() would write them now, for a caller that
    // writes the file together with others as one set. Throws as commit().
    QByteArray bytes() const;
    // The lines the writes make of a file that holds nothing, for a caller
    // that carries a section inside a file of another kind.
    QStringList linesAlone() const;

private:
    struct Write {
        QString section, key;
        std::optional<QString> value; // none: the key is deleted
    };
    Lines applied() const;
    IniFile &ini_;
    std::vector<Write> writes_;
};

// The file read once, for a caller that reads many keys in a row: each read
// answers as the same read of the IniFile would have at the moment the
// snapshot was taken. Changes to the file after that are not seen.
class IniFile::Snapshot {
public:
    explicit Snapshot(const IniFile &ini);
    // The lines of an ini text already read from `fileName` (a section kept
    // after the lines of another file's own).
    Snapshot(QStringList lines, QString fileName)
        : lines_(std::move(lines)), fileName_(std::move(fileName)) {}

    QString fileName() const { return fileName_; }

    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    // The line (counted from 1) of the key in the section, or of the
    // section's header when the key is missing; 0 when the section is.
    int lineOf(const QString &section, const QString &key = {}) const;

private:
    QStringList lines_;
    QString fileName_;
};
