#include "reports/logbook.h"

#include "base/textcodec.h"
#include "reports/importtext.h"
#include "storage/filesetwriter.h"

#include <QFileInfo>

namespace {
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
    if (!QFileInfo::exists(path))
        return {};
    return withLineFeeds(textcodec::decode(readImportFile(path, kLogbookMaxBytes)));
}

void writeLogbookFiles(const QString &generalPath, const QString &generalText,
                       const QString &vehiclePath, const QString &vehicleText) {
    FileSetWriter writer;
    if (!generalPath.isEmpty())
        writer.addBytes(logbookBytes(generalText), generalPath);
    if (!vehiclePath.isEmpty())
        writer.addBytes(logbookBytes(vehicleText), vehiclePath);
    writer.commit();
}
