/*
 * Tests passwordhash. hash turns a password into one line of dollar-separated fields: scheme,
 * iteration count, hex salt and hex key. verify checks a password against such a line and returns
 * Match, Mismatch, NoPassword or Unreadable, and isWellFormed rejects the malformed lines that
 * verify calls Unreadable. The last test reads login switches through loginRequired from the
 * settings file of a temporary program folder.
 */
#include <QFile>
#include <QRegularExpression>

#include "app/passwordhash.h"
#include "base/settingsini.h"
#include "testsupport.h"

using passwordhash::Check;

TEST(PasswordHash, StoredFormHoldsCountSaltAndKeyAndNeverThePassword) {
    const QString stored = passwordhash::hash(QStringLiteral("secret"));
    static const QRegularExpression form(
        QStringLiteral("^pbkdf2-sha256\\$(\\d+)\\$([0-9a-f]{32})\\$([0-9a-f]{64})$"));
    const auto m = form.match(stored);
    ASSERT_TRUE(m.hasMatch()) << stored;
    // The other calls pass 1000, the lowest count accepted, in place of this default.
    EXPECT_GE(m.captured(1).toInt(), 600000);
    EXPECT_FALSE(stored.contains(QStringLiteral("secret")));
    // A fresh salt each time: the same password never stores the same text.
    const QString again = passwordhash::hash(QStringLiteral("secret"), 1000);
    // Splitting on $ gives scheme, count, salt and key as fields 0 to 3, so field 2 is the salt.
    EXPECT_NE(again.section(u'$', 2, 2), stored.section(u'$', 2, 2));
    EXPECT_EQ(passwordhash::verify(QStringLiteral("secret"), stored), Check::Match);
    EXPECT_EQ(passwordhash::verify(QStringLiteral("Secret"), stored), Check::Mismatch);
}

TEST(PasswordHash, AnyTextRoundTripsAndOnlyItMatches) {
    const QString passwords[] = {
        QStringLiteral("with \"quotes\" and = sign"),
        QStringLiteral("  blanks at both ends  "),
        QStringLiteral("line\nbreak\r\n"),
        QStringLiteral("\u00e9\u00df\u20ac \u65e5\u672c \U0001F511"),
        QString(10000, u'x'),
        QStringLiteral("semi;colon$dollar"),
    };
    for (const QString &pw : passwords) {
        const QString stored = passwordhash::hash(pw, 1000);
        // With no line break in the stored text, it stays on a single ini line even when the
        // password contains one.
        EXPECT_FALSE(stored.contains(u'\n')) << pw;
        EXPECT_EQ(passwordhash::verify(pw, stored), Check::Match) << pw;
        // Trimming and appending ! yields a text that differs from each password, e.g. "  blanks
        // at both ends  " becomes "blanks at both ends!".
        EXPECT_EQ(passwordhash::verify(pw.trimmed() + u'!', stored), Check::Mismatch) << pw;
    }
    // Below the lowest count the hash is made with the lowest.
    EXPECT_TRUE(passwordhash::hash(QStringLiteral("x"), 1).startsWith("pbkdf2-sha256$1000$"));
}

TEST(PasswordHash, EmptyOrHandEditedValuesMatchNothing) {
    const QString good = passwordhash::hash(QStringLiteral("pw"), 1000);
    const QString salt = good.section(u'$', 2, 2);
    const QString key = good.section(u'$', 3, 3);
    // An empty stored value gives NoPassword whatever password is offered.
    EXPECT_EQ(passwordhash::verify(QString(), QString()), Check::NoPassword);
    EXPECT_EQ(passwordhash::verify(QStringLiteral("pw"), QString()), Check::NoPassword);
    // Each bad value breaks one rule. It may have a missing or extra field, or a scheme other than
    // lower-case pbkdf2-sha256. Its count may be below 1000 or above 10000000, too large for 32
    // bits, negative or not plain decimal. Its salt or key may have the wrong length, it may hold
    // a non-hex character, or its salt may be empty.
    const QString bad[] = {
        QStringLiteral("pw"), // a password stored in the clear
        QStringLiteral("pbkdf2-sha256$1000$%1").arg(salt),
        QStringLiteral("pbkdf2-sha256$1000$%1$%2$").arg(salt, key),
        QStringLiteral("PBKDF2-SHA256$1000$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha1$1000$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$999$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$10000001$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$2147483648$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$99999999999999999999$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$-1000$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$1e4$%1$%2").arg(salt, key),
        QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt.left(30), key), // short salt
        QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt, key.left(62)),  // short key
        QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt, key.left(63) + u'g'),
        QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt, key.left(62) + "  "),
        QStringLiteral("pbkdf2-sha256$1000$$%1").arg(key),
    };
    for (const QString &v : bad) {
        EXPECT_EQ(passwordhash::verify(QStringLiteral("pw"), v), Check::Unreadable) << v;
        EXPECT_FALSE(passwordhash::isWellFormed(v)) << v;
    }
    // The unedited value from hash passes, so each rejection above comes from its single edit.
    EXPECT_TRUE(passwordhash::isWellFormed(good));
    // Upper-case hex is still the same key.
    EXPECT_EQ(passwordhash::verify(QStringLiteral("pw"),
                                   QStringLiteral("pbkdf2-sha256$1000$%1$%2")
                                       .arg(salt.toUpper(), key.toUpper())),
              Check::Match);
}

// A login switch fails closed: present, it keeps the login unless it reads as 0.
TEST(PasswordHash, ALoginSwitchIsOnUnlessItReadsAsZero) {
    TempProgramFolder folder;
    const struct {
        const char *pst, *lgn; // nullptr: the key is absent
        bool asked;
    } cases[] = {
        {nullptr, nullptr, false}, {"0", nullptr, false}, {"0", "0", false},
        {"1", nullptr, true},      {nullptr, "1", true},  {"true", nullptr, true},
        {"0", "1 ;on", true},      {"", nullptr, true},   {"0x0", "-0", false},
    };
    // From the cases: an absent key, or one reading as zero ("0", "0x0", "-0"), is off. Any other
    // text, even empty, "true" or "1 ;on", is on, and either switch on requires the login.
    for (const auto &c : cases) {
        // Removing the settings file starts each case with both keys absent.
        QFile::remove(folder.file("fendelquist.ini"));
        if (c.pst)
            settingsIni().writeString(Key::Pst, QString::fromLatin1(c.pst));
        if (c.lgn)
            settingsIni().writeString(Key::Lgn, QString::fromLatin1(c.lgn));
        EXPECT_EQ(passwordhash::loginRequired(settingsIni()), c.asked)
            << (c.pst ? c.pst : "-") << " " << (c.lgn ? c.lgn : "-");
    }
}
