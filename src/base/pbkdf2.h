#pragma once
// PBKDF2-HMAC-SHA256: a salted, deliberately slow key derived from a
// password, for every password the program keeps (the login, the online
// profile).
#include <QByteArray>

// `bytes` bytes of key from `password` and `salt` over `iterations` rounds.
// Throws EAbort when the key cannot be derived.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int bytes);
