#pragma once
// The byte scrambler that keeps the shared driver database from reading as
// plain text on disk. Its own inverse: scrambling twice gives the bytes back.
#include <QByteArray>
#include <QtGlobal>

// The key every installation has used for the driver database; a setting may
// name another one (all installations sharing a database must agree on it).
inline constexpr quint16 DefaultDriverDatabaseKey = 0x5AC3;

// Byte i is XORed with the complement of the key's low byte shifted right by
// (i mod 32); from position 16 of every 32 on that is a plain complement.
QByteArray EnDecrypt(QByteArray data, quint16 key);
