#pragma once
// Reading the text files that come from outside the program (the other car
// program's exports, navigation fuel logs, the logbook): each through the
// capped reader, so that a huge file is refused before it fills memory.
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

// The whole file; throws EFOpenError when it does not exist, EInOutError
// when it cannot be read or is larger than `maxBytes`.
QByteArray readImportFile(const QString &path, qint64 maxBytes);

// The bytes as the grid reader takes them: a file with a UTF-16 mark as it
// stands; any other text decoded (UTF-8 with or without mark, else the
// Western 8-bit code page) and handed over as UTF-16LE with its mark. The
// grid reader alone would take such a file as Latin-1.
QByteArray gridReaderBytes(QByteArray bytes);

// The same text as gridReaderBytes gives, decoded block by block while the
// file is read, for a file too large to be held whole beside its rows.
// Whether a file without a mark is UTF-8 shows only where it is not: a read
// that meets bytes that are no UTF-8 fails, and startAgainAsEightBit() then
// sets the device back to the file's start, now read in the 8-bit code page.
// A file growing past `maxBytes` while it is read fails the read with "The
// file is too large (...)".
class ImportTextDevice : public QIODevice {
public:
    // Opens the regular file at `path`: throws EFOpenError when it does not
    // exist or cannot be opened, EInOutError when it is larger than `maxBytes`.
    ImportTextDevice(const QString &path, qint64 maxBytes);
    ~ImportTextDevice() override;

    bool isSequential() const override { return true; }
    // The share of the file read so far, from 0 to 1.
    double done() const;
    // After a read failed on bytes that are no UTF-8 in a file without a
    // mark: reads again from the start in the 8-bit code page and returns
    // true. Otherwise false, and nothing changes.
    bool startAgainAsEightBit();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class Mode { Unknown, AsItStands, Utf8, Utf8Marked, EightBit };
    bool decodeNext(); // the next block into out_; false at the end or on failure
    void restart();

    QFile file_;
    qint64 maxBytes_;
    qint64 size_ = 0;
    qint64 read_ = 0;
    Mode mode_ = Mode::Unknown;
    bool eightBit_ = false; // read in the 8-bit code page from the start
    bool notUtf8_ = false;
    bool failed_ = false;
    QByteArray carry_; // the start of a character cut off at the end of a block
    QByteArray out_;   // decoded bytes not yet handed out
    qsizetype outAt_ = 0;
};
