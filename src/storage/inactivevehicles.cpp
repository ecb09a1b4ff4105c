/*
 * Maps the inactive-vehicle file to and from a list of names, and tells whether a name is on a
 * list read from it.
 */
#include "storage/inactivevehicles.h"

#include <QDir>

#include "base/fqexception.h"
#include "base/textcodec.h"
#include "platform/filereading.h"
#include "platform/platform.h"
#include "storage/filesetwriter.h"

namespace InactiveVehicles {

QString path() {
    return platform::programFile(QStringLiteral("dis_vehicle.dat"));
}

QStringList read(const QString &file) {
    std::optional<QByteArray> content;
    try {
        // The callback fires for a file over MaxFileSize. Its FqException, like any other failure
        // of the read, is rethrown as one EReadError that names the file.
        content = readSmallFile(file, MaxFileSize, [&](qint64 size) {
            throw FqException(QStringLiteral("it is too large (%1 bytes)").arg(size));
        });
    } catch (const FqException &e) {
        throw EReadError(QStringLiteral("The list of inactive vehicles \"%1\" cannot be read: "
                                        "%2. No vehicle is taken as inactive.")
                             .arg(QDir::toNativeSeparators(file), e.message()));
    }
    if (!content)
        return {};
    return textcodec::splitLines(textcodec::decode(*content));
}

QByteArray bytes(const QStringList &names) {
    return textcodec::utf16LeLines(names);
}

} // namespace InactiveVehicles

bool isInactiveVehicle(const QStringList &disabledList, const QString &name) {
    // An empty name is never inactive, even when the list holds an empty line.
    return !name.isEmpty() && disabledList.contains(name, Qt::CaseSensitive);
}
