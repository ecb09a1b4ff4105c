/*
 * Turns a password into the stored text "scheme$count$salt$key" and checks a password against such
 * text. hash() draws a random salt and derives the key with PBKDF2-SHA256, and verify() and
 * isWellFormed() both rely on parse(). parse() refuses any part that is out of bounds before a key
 * is ever derived from it.
 */
#include "app/passwordhash.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <optional>

#include "base/fqexception.h"
#include "base/pbkdf2.h"
#include "base/settingsini.h"

namespace passwordhash {
namespace {
const QString scheme = QStringLiteral("pbkdf2-sha256");

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Strict hex reading: the text must have an even length and decode to between minBytes and
// maxBytes bytes, so 32 hex characters give 16 bytes and 31 are refused.
std::optional<QByteArray> fromHex(const QString &text, int minBytes, int maxBytes) {
    if (text.size() % 2 != 0 || text.size() < 2 * minBytes || text.size() > 2 * maxBytes)
        return std::nullopt;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt; // QByteArray::fromHex would skip such characters silently
    return QByteArray::fromHex(text.toLatin1());
}

// The text must have exactly four '$'-separated parts with the scheme first. The salt may run from
// SaltBytes to 64 bytes, but the key must be exactly KeyBytes, so the shortest accepted value has
// 32 salt and 64 key hex characters.
std::optional<Parsed> parse(const QString &stored) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != scheme)
        return std::nullopt;
    const QString &count = parts[1];
    // Digits only, and few enough that the number cannot overflow.
    if (count.isEmpty() || count.size() > 9)
        return std::nullopt;
    for (QChar c : count)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    Parsed p;
    p.iterations = count.toInt();
    if (p.iterations < MinIterations || p.iterations > MaxIterations)
        return std::nullopt;
    auto salt = fromHex(parts[2], SaltBytes, 64);
    auto key = fromHex(parts[3], KeyBytes, KeyBytes);
    if (!salt || !key)
        return std::nullopt;
    p.salt = *salt;
    p.key = *key;
    return p;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int bytes) {
    return pbkdf2Sha256(password.toUtf8(), salt, iterations, bytes);
}
} // namespace

QString hash(const QString &password, int iterations) {
    // A request of 500 becomes MinIterations (1000), and the clamped count is the one written, so
    // verify() later derives with it.
    iterations = qBound(MinIterations, iterations, MaxIterations);
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw EAbort(QStringLiteral("No random numbers are available for the password salt."));
    const QByteArray key = derive(password, salt, iterations, KeyBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(key.toHex()));
}

Check verify(const QString &password, const QString &stored) {
    if (stored.isEmpty())
        return Check::NoPassword;
    const auto p = parse(stored);
    if (!p)
        return Check::Unreadable;
    // The stored key length decides how many bytes are derived (always KeyBytes after parse), so
    // both buffers compared below are the same size.
    const QByteArray key = derive(password, p->salt, p->iterations, int(p->key.size()));
    return CRYPTO_memcmp(key.constData(), p->key.constData(), size_t(key.size())) == 0
               ? Check::Match
               : Check::Mismatch;
}

bool isWellFormed(const QString &stored) {
    return parse(stored).has_value();
}

bool loginRequired(const SettingsIni &ini) {
    // Pst is read before Lgn, and the first one present and on returns true; when both are absent
    // the answer is false.
    for (const SettingKey *key : {&Key::Pst, &Key::Lgn}) {
        if (!ini.valueExists(*key))
            continue;
        if (IniFile::parseInteger(ini.readString(*key, {})) != 0)
            return true;
    }
    return false;
}

} // namespace passwordhash
