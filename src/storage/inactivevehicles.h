#pragma once
// The inactive vehicles: the names the user marked inactive in the
// all-vehicle comparison, kept in "dis_vehicle.dat" beside the program, one
// per line. An open vehicle on the list shows the main window's warning.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace InactiveVehicles {

QString path(); // "dis_vehicle.dat" in the program folder

// A list of vehicle names; a larger file is no such list and is refused.
constexpr qint64 MaxFileSize = 1024 * 1024;

// The names of the file, empty when there is none. Takes UTF-16 of either
// order, UTF-8 and 8-bit text. Throws EReadError when the file is too large
// or cannot be read.
QStringList read(const QString &file = path());

// The file's bytes: UTF-16LE with its mark and CR LF after each name; no
// names give the mark alone.
QByteArray bytes(const QStringList &names);

} // namespace InactiveVehicles

// Whether the vehicle `name` is on the list. Vehicle names are file names,
// and file names differ by case: the name must match exactly.
bool isInactiveVehicle(const QStringList &disabledList, const QString &name);
