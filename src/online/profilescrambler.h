#pragma once
// The keyless scrambler every profile value is stored in: 4 bytes become 6
// characters of a 64-character alphabet of letters, digits, "/" and ".", so a
// scrambled value stands in an ini file or a table cell without quoting. The
// alphabet order and the bit permutation are fixed for every installation
// that shares settings files or the online database.
#include <QByteArray>

namespace online {
// Block counts are 8 bits wide: 255 blocks at most.
inline constexpr qsizetype MaxScramblePlainBytes = 1020;
inline constexpr qsizetype MaxScrambledChars = 1530;
} // namespace online

// The scrambled form of `plain` (8-bit text): 6 characters for every started
// block of 4 bytes. Throws EConvertError for more than 1020 bytes.
QByteArray EncryptStr(const QByteArray &plain);

// The plain 8-bit text of `scrambled`; a zero byte ends its block of 4. A
// character outside the alphabet counts as all bits set. Throws
// EConvertError for more than 1530 characters.
QByteArray DecryptStr(const QByteArray &scrambled);
