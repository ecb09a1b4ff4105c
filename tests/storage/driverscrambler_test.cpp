/*
 * Tests EnDecrypt, which maps a byte array and a 16-bit key to an array of the same length. Known
 * outputs at fixed positions pin the pattern for one key, and applying it twice must restore the
 * input across lengths on either side of 16 and 32. Offsets 16 to 31 of every 32-byte block must
 * be plain complements whatever the key.
 */
#include <gtest/gtest.h>

#include "storage/driverscrambler.h"

TEST(DriverScrambler, KnownVectors) {
    // Key 0xABCD over zero bytes gives the complement of the shifted key's low byte.
    const QByteArray out = EnDecrypt(QByteArray(40, '\0'), 0xABCD);
    const struct {
        int pos;
        quint8 expected;
    } cases[] = {
        {0, 0x32},              // ~0xCD
        {1, 0x19},              // ~0xE6
        {2, 0x0C},              // ~0xF3
        {8, 0x54},              // ~0xAB
        {15, 0xFE},             // ~0x01
        {16, 0xFF}, {31, 0xFF}, // shifted out: plain complement
        {32, 0x32}, {33, 0x19}, // the pattern repeats every 32 bytes
    };
    for (const auto &c : cases)
        EXPECT_EQ(quint8(out[c.pos]), c.expected) << "position " << c.pos;
}

TEST(DriverScrambler, IsItsOwnInverseForAnyLength) {
    // The lengths include empty input, partial blocks and the 16 and 32 byte boundaries.
    for (int len : {0, 1, 15, 16, 31, 32, 33, 64, 100}) {
        QByteArray plain(len, '\0');
        for (int i = 0; i < len; ++i)
            plain[i] = char(i * 37 + 11);
        const QByteArray scrambled = EnDecrypt(plain, DefaultDriverDatabaseKey);
        EXPECT_EQ(scrambled.size(), len);
        // Empty input cannot differ from its output, so this check only applies to non-empty
        // input.
        if (len > 0) {
            EXPECT_NE(scrambled, plain);
        }
        EXPECT_EQ(EnDecrypt(scrambled, DefaultDriverDatabaseKey), plain) << "length " << len;
    }
}

TEST(DriverScrambler, UpperHalfOfEveryBlockIsComplemented) {
    // The explicit size of 50 gives one full block plus offsets 32 to 49 of a second block, so
    // offsets 48 and 49 are checked as well.
    const QByteArray plain("\xFF\xFE"
                           "Driver;Name;1\r\n"
                           "and more text for a second block!!",
                           50);
    const QByteArray out = EnDecrypt(plain, 0x1234);
    for (int i = 0; i < plain.size(); ++i) {
        if (i % 32 >= 16) {
            EXPECT_EQ(quint8(out[i]), quint8(~quint8(plain[i]))) << i;
        }
    }
}
