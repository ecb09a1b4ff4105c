#include "reports/logbook.h"

#include "base/textcodec.h"
#include "reports/importtext.h"
#include "storage/filesetwriter.h"

#include <QDir>
#include <QFileInfo>

#include "platform/platform.h"

namespace {
QString journalPath() {
    return platform::programFile(QStringLiteral(".log.journal"));
}

QString generalFile() {
    return QDir::cleanPath(platform::programFile(QStringLiteral("log.dat")));
}

// The files a journal of the notes may name: the general notes and any
// vehicle's notes (which vehicle's, the journal alone knows).
bool isNotesFile(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    return name == QLatin1String("log.dat") || name.endsWith(QLatin1String("_log.dat"));
}

QString withLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
} // namespace

QByteArray logbookBytes(const QString &text) {
    return textcodec::utf16LeWithBom(withLineFeeds(text).replace(u'\n', QStringLiteral("\r\n")));
}

QString readLogbookFile(const QString &path) {
    // Never one file of the pair from a write and the other from the one
    // before: a write cut off (or another copy's, still at it) is finished.
    finishInterruptedLogbookWrite();
    if (!QFileInfo::exists(path))
        return {};
    return withLineFeeds(textcodec::decode(readImportFile(path, kLogbookMaxBytes)));
}

void writeLogbookFiles(const QString &generalPath, const QString &generalText,
                       const QString &vehiclePath, const QString &vehicleText) {
    finishInterruptedLogbookWrite();
    FileSetWriter writer;
    writer.setJournal(journalPath(), {generalFile()});
    if (!generalPath.isEmpty())
        writer.addBytes(logbookBytes(generalText), generalPath);
    if (!vehiclePath.isEmpty()) {
        writer.markVehicleFile(vehiclePath); // shared as the vehicle's other files are
        writer.addBytes(logbookBytes(vehicleText), vehiclePath);
    }
    writer.commit();
}

void finishInterruptedLogbookWrite() {
    finishInterruptedWrite(journalPath(), isNotesFile, QStringLiteral("A write of the logbook"));
}
