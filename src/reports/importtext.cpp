/*
 * Reads outside text files under a byte cap, either whole or as a stream, and turns them into the
 * UTF-16LE-with-mark bytes the grid reader takes. In ImportTextDevice, readData hands out out_,
 * and decodeNext refills it one block at a time: the first three bytes choose the mode, and a
 * UTF-8 character cut at a block's end waits in carry_. When a file without a mark turns out not
 * to be UTF-8, the read fails and startAgainAsEightBit starts it again from byte 0.
 */
#include "reports/importtext.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <optional>

#include "base/fqexception.h"
#include "base/textcodec.h"
#include "platform/filereading.h"
#include "storage/filesetwriter.h"

namespace {
QString tooLargeReason(qint64 size, qint64 maxBytes) {
    return QStringLiteral("The file is too large (%1 bytes; at most %2 are read).")
        .arg(size)
        .arg(maxBytes);
}

// Where the last character of UTF-8 bytes starts when it is cut off at their
// end; their size when it is whole (or the bytes are no UTF-8 there, which
// the decoder then tells).
qsizetype utf8CutAt(const QByteArray &bytes) {
    // Walks back over at most four trailing bytes, skipping continuation bytes, to the byte that
    // starts the last character, and compares the length it announces with the bytes present.
    // Example: bytes ending 0xE2 0x82 reach 0xE2 at back 2, which announces 3, so the cut falls
    // before 0xE2 and both bytes wait for the next block.
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 4 && back <= n; ++back) {
        const uchar c = uchar(bytes[n - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte
        const qsizetype length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

constexpr qint64 kBlockBytes = 64 * 1024;
} // namespace

QByteArray readImportFile(const QString &path, qint64 maxBytes) {
    // The callback runs for a file over the cap and throws, so a too-large file is never returned;
    // an empty optional is reported as a missing file.
    std::optional<QByteArray> bytes = readSmallFile(path, maxBytes, [&](qint64 size) {
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(path), tooLargeReason(size, maxBytes)));
    });
    if (!bytes)
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". File not found")
                              .arg(QDir::toNativeSeparators(path)));
    return std::move(*bytes);
}

QByteArray gridReaderBytes(QByteArray bytes) {
    const textcodec::Encoding enc = textcodec::sniff(bytes);
    if (enc == textcodec::Encoding::Utf16Le || enc == textcodec::Encoding::Utf16Be)
        return bytes;
    QString text = textcodec::decode(bytes);
    // Drops this copy of the raw bytes before the UTF-16 copy is built, so the two need not be
    // held at the same time.
    bytes = QByteArray(); // the raw bytes are not needed any more
    return textcodec::utf16LeWithBom(text);
}

ImportTextDevice::ImportTextDevice(const QString &path, qint64 maxBytes)
    : maxBytes_(maxBytes) {
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". File not found").arg(shown));
    if (const QString refused = platform::openRegularFile(file_, path, true); !refused.isEmpty())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(shown, refused));
    size_ = file_.size();
    if (size_ > maxBytes_)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2")
                              .arg(shown, tooLargeReason(size_, maxBytes_)));
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ImportTextDevice::~ImportTextDevice() = default;

double ImportTextDevice::done() const {
    // Clamped to 1 because read_ can pass the size taken at opening when the file grows; an empty
    // file counts as fully read.
    return size_ > 0 ? std::min(1.0, double(read_) / double(size_)) : 1.0;
}

bool ImportTextDevice::startAgainAsEightBit() {
    if (!notUtf8_)
        return false;
    // Set before restart, which leaves it alone, so the mode choice in decodeNext picks EightBit
    // on the first block.
    eightBit_ = true;
    restart();
    return true;
}

void ImportTextDevice::restart() {
    file_.seek(0);
    read_ = 0;
    mode_ = Mode::Unknown;
    notUtf8_ = failed_ = false;
    carry_.clear();
    out_.clear();
    outAt_ = 0;
    close();
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 ImportTextDevice::readData(char *data, qint64 maxSize) {
    qint64 given = 0;
    while (given < maxSize) {
        if (outAt_ == out_.size()) {
            out_.clear();
            outAt_ = 0;
            if (!decodeNext())
                break;
            continue;
        }
        const qint64 n = std::min(maxSize - given, qint64(out_.size() - outAt_));
        std::memcpy(data + given, out_.constData() + outAt_, size_t(n));
        outAt_ += qsizetype(n);
        given += n;
    }
    // A failure after some bytes were copied returns those bytes first; the next call finds out_
    // empty, decodeNext refuses at once, and -1 comes then.
    return failed_ && given == 0 ? -1 : given;
}

bool ImportTextDevice::decodeNext() {
    if (failed_)
        return false;
    const auto fail = [this](const QString &reason) {
        setErrorString(reason);
        failed_ = true;
        return false;
    };
    QByteArray block(qsizetype(kBlockBytes), Qt::Uninitialized);
    const qint64 got = file_.read(block.data(), kBlockBytes);
    if (got < 0)
        return fail(file_.errorString());
    block.truncate(qsizetype(got));
    read_ += got;
    if (read_ > maxBytes_)
        return fail(tooLargeReason(read_, maxBytes_));
    const bool atEnd = got == 0;
    if (mode_ == Mode::Unknown) {
        // Three bytes tell the mark; a shorter file is read whole by now.
        QByteArray start = carry_ + block;
        // Fewer than three bytes cannot rule out the UTF-8 mark, so they wait in carry_ while
        // another block is read; at the end of the file the mode is chosen from what there is.
        if (start.size() < 3 && !atEnd) {
            carry_ = start;
            return decodeNext();
        }
        carry_.clear();
        block = start;
        if (block.startsWith("\xFF\xFE") || block.startsWith("\xFE\xFF")) {
            mode_ = Mode::AsItStands; // the grid reader reads UTF-16 itself
        } else {
            if (block.startsWith("\xEF\xBB\xBF")) {
                block.remove(0, 3);
                mode_ = Mode::Utf8Marked;
            } else {
                mode_ = eightBit_ ? Mode::EightBit : Mode::Utf8;
            }
            // Every converted file starts with the UTF-16LE mark; a UTF-16 file keeps its own mark
            // among its bytes. An empty file yields only these two bytes.
            out_ = QByteArray("\xFF\xFE", 2);
        }
    }
    if (atEnd && carry_.isEmpty() && block.isEmpty())
        return !out_.isEmpty();
    QString text;
    switch (mode_) {
    case Mode::AsItStands:
        out_ += block;
        return !out_.isEmpty();
    case Mode::EightBit:
        text = textcodec::fromWindows1252(block);
        break;
    case Mode::Utf8:
    case Mode::Utf8Marked:
    case Mode::Unknown: {
        block.prepend(carry_);
        // Only at the end is a cut-off character decoded as it stands; a stateless decoder
        // suffices because every other block now ends on a character boundary.
        const qsizetype cut = atEnd ? block.size() : utf8CutAt(block);
        carry_ = block.mid(cut);
        block.truncate(cut);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(block);
        // A file with the mark is UTF-8 whatever it holds; one without is
        // 8-bit text once it holds bytes that are no UTF-8.
        if (utf8.hasError() && mode_ == Mode::Utf8) {
            notUtf8_ = true;
            return fail(QStringLiteral("The file is no UTF-8 text."));
        }
        break;
    }
    }
    out_ += QStringEncoder(QStringEncoder::Utf16LE)(text);
    // True while more can be read even with nothing to hand out, as for a block that went wholly
    // into carry_; readData then asks again.
    return !out_.isEmpty() || !atEnd;
}
