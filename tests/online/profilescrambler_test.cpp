#include "base/fqexception.h"
#include "online/profilescrambler.h"

#include <gtest/gtest.h>

namespace {
bool allInAlphabet(const QByteArray &text) {
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '/' || c == '.'))
            return false;
    return true;
}
} // namespace

TEST(ProfileScrambler, LengthsAndRoundTrips) {
    const struct {
        qsizetype plainBytes, scrambledChars;
    } cases[] = {{0, 0}, {1, 6}, {4, 6}, {5, 12}, {8, 12}, {300, 450}, {1020, 1530}};
    for (const auto &c : cases) {
        QByteArray plain;
        for (qsizetype i = 0; i < c.plainBytes; ++i)
            plain.append(char(1 + i % 255)); // every byte value but zero
        const QByteArray scrambled = EncryptStr(plain);
        EXPECT_EQ(scrambled.size(), c.scrambledChars) << c.plainBytes;
        EXPECT_TRUE(allInAlphabet(scrambled)) << c.plainBytes;
        EXPECT_EQ(DecryptStr(scrambled), plain) << c.plainBytes;
    }
}

TEST(ProfileScrambler, FixedFormShared) {
    // Installations share settings files and the online table: the scrambled
    // form of a value never changes.
    EXPECT_EQ(EncryptStr("abc"), QByteArray("rHBqiT"));
    EXPECT_EQ(EncryptStr("Frank"), QByteArray("Q6UHiTupTAAA"));
    // Each block of 4 bytes scrambles on its own.
    EXPECT_EQ(EncryptStr("abcdabcd").left(6), EncryptStr("abcd"));
    EXPECT_EQ(EncryptStr("abcdabcd").mid(6), EncryptStr("abcd"));
}

TEST(ProfileScrambler, ZeroByteDropsTheRestOfItsBlock) {
    EXPECT_EQ(DecryptStr(EncryptStr(QByteArray("ab\0cdefg", 8))), QByteArray("abdefg"));
    EXPECT_EQ(DecryptStr(EncryptStr(QByteArray("\0bcd", 4))), QByteArray());
}

TEST(ProfileScrambler, CutAndForeignCharacters) {
    const QByteArray scrambled = EncryptStr("abcdefgh");
    // Cut to 7 characters: the first block whole, then the bits of the one
    // character left of the second block (a missing character counts as 0,
    // the alphabet's first entry "A").
    const QByteArray cut = scrambled.left(7);
    EXPECT_TRUE(DecryptStr(cut).startsWith("abcd"));
    EXPECT_EQ(DecryptStr(cut), DecryptStr(cut + "AAAAA"));
    EXPECT_NE(DecryptStr(cut), QByteArray("abcd"));
    // A character outside the alphabet counts as 255, the sixth as 3: "D" is
    // index 63 and "0" index 3.
    EXPECT_EQ(DecryptStr("!AAAAA"), DecryptStr("D0AAAA"));
    EXPECT_EQ(DecryptStr("AAAAA!"), DecryptStr("AAAAA0"));
    EXPECT_EQ(DecryptStr("AAAAA;"), DecryptStr("AAAAA0"));
}

TEST(ProfileScrambler, RefusesValuesBeyondTheBlockCount) {
    EXPECT_THROW(EncryptStr(QByteArray(1021, 'x')), EConvertError);
    EXPECT_THROW(DecryptStr(QByteArray(1531, 'A')), EConvertError);
    EXPECT_NO_THROW(DecryptStr(QByteArray(1530, 'A')));
}
