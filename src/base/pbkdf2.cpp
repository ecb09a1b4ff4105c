/*
 * Derives a PBKDF2 key with OpenSSL's PKCS5_PBKDF2_HMAC over SHA-256, writing it into a
 * zero-filled buffer of the requested length, and throws EAbort when OpenSSL reports failure.
 */
#include "base/pbkdf2.h"

#include "base/fqexception.h"

#include <openssl/evp.h>

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int bytes) {
    QByteArray out(bytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                     reinterpret_cast<const unsigned char *>(salt.constData()),
                                     int(salt.size()), iterations, EVP_sha256(), bytes,
                                     reinterpret_cast<unsigned char *>(out.data()));
    // OpenSSL returns 1 on success and 0 on any failure.
    if (ok != 1)
        throw EAbort(QStringLiteral("The password key could not be derived."));
    return out;
}
