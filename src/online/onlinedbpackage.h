#pragma once
// The package "onlinedb.zip": a ZIP archive from the server whose one entry
// that counts is the table "onlinedb.dtb". The package is untrusted: only an
// entry of exactly that name is read, never more than a set size, and only
// into the file the caller names.
#include <QString>

namespace online {
// The most an extracted table, and a downloaded package, may hold.
inline constexpr qint64 MaxOnlineDbBytes = 50LL * 1024 * 1024;
inline constexpr const char *OnlineDbEntryName = "onlinedb.dtb";
} // namespace online

// Extracts the entry "onlinedb.dtb" of the package at `package` into
// `target` (replaced only by a complete entry). Throws EReadError for a file
// that is no ZIP archive, an archive without an entry of exactly that name
// (a name with a folder, "x/onlinedb.dtb" or "../onlinedb.dtb", is another
// name) or an entry larger than `maxBytes`; EFOpenError when the package
// cannot be read; EFCreateError when `target` cannot be written.
void extractOnlineDbTable(const QString &package, const QString &target,
                          qint64 maxBytes = online::MaxOnlineDbBytes);

// Puts the file `table` into the package at `package` as the entry
// "onlinedb.dtb" (deflated), replacing the entry of that name and keeping
// every other one. The archive is rebuilt in memory and written through a
// temporary file renamed into place, so a failure leaves the old package
// whole. Throws EReadError, EFOpenError or EFCreateError.
void repackOnlineDbTable(const QString &package, const QString &table);
