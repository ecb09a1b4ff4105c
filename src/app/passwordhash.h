#pragma once
// The login password as stored in [Login] `Password`: never the password
// itself, only a salted, deliberately slow key derived from it,
// "pbkdf2-sha256$<iterations>$<salt hex>$<key hex>" (PBKDF2-HMAC-SHA256 of the
// UTF-8 text). The iteration count travels with the value, so a stronger
// count later still reads every older value.
#include <QString>

class SettingsIni;

namespace passwordhash {

inline constexpr int DefaultIterations = 600000;
// A stored count outside these bounds is refused: too few would make the value
// cheap to guess, too many would hang the login.
inline constexpr int MinIterations = 1000;
inline constexpr int MaxIterations = 10000000;
inline constexpr int SaltBytes = 16;
inline constexpr int KeyBytes = 32;

// The stored form of `password` with a fresh random salt. Throws EAbort when
// the system cannot provide random bytes. `iterations` is clamped to the bounds.
QString hash(const QString &password, int iterations = DefaultIterations);

enum class Check {
    Match,
    Mismatch,
    NoPassword, // the stored value is empty: nothing matches
    Unreadable, // the stored value is no hash of this form: nothing matches
};

// Compares `password` with a stored value in constant time.
Check verify(const QString &password, const QString &stored);

// True when `stored` is a well-formed value (bounds included).
bool isWellFormed(const QString &stored);

// Whether the program asks for the password at start: a login switch
// ([Settings] `Pst` or `Lgn`) that is present counts as on unless it reads as
// 0, so a value that is no integer ("true", "1 ;on") keeps the login rather
// than dropping it.
bool loginRequired(const SettingsIni &ini);

} // namespace passwordhash
