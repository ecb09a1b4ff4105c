/*
 * Tests the byte-wise scrambler used for specification-file values. SpecScrambleString and
 * DecodeSpecValue take a three-word key of multiplier, addend and initial state. They are checked
 * against fixed vectors and for round trips over all 256 byte values. The tests also cover the
 * buffer routines' length check and reading the key from the settings.
 */
#include "online/specscrambler.h"
#include "testsupport.h"

#include <gtest/gtest.h>

TEST(SpecScrambler, KnownVectorsEncodeAndDecode) {
    const struct {
        SpecScramblerKey key;
        QByteArray plain, scrambled;
    } cases[] = {
        // The first mask is the initial state's high byte; a zero multiplier
        // and addend leave every later mask zero.
        {{0, 0, 0x4100}, "abc", QByteArray::fromHex("206263")},
        {{40503, 11213, 27183}, "ftp.example.org", QByteArray::fromHex("0c3542663dd39b09605351a63dd44b")},
        {{1, 2, 3}, QByteArray("\x00\xff", 2), QByteArray("\x00\xff", 2)},
        {{40503, 11213, 27183}, "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SpecScrambleString(c.plain, c.key, true), c.scrambled) << c.plain.constData();
        EXPECT_EQ(DecodeSpecValue(c.scrambled, c.key), c.plain) << c.plain.constData();
    }
}

TEST(SpecScrambler, RoundTripsEveryByteBothWaysAndKeepsNoState) {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const SpecScramblerKey key{12345, 54321, 999};
    const QByteArray scrambled = SpecScrambleString(all, key, true);
    // Output is one byte per input byte. Decoding then scrambling restores the input too, so the
    // two directions undo each other either way round.
    EXPECT_EQ(scrambled.size(), 256);
    EXPECT_EQ(DecodeSpecValue(scrambled, key), all);
    EXPECT_EQ(SpecScrambleString(DecodeSpecValue(all, key), key, true), all);
    // The same value decoded again gives the same text.
    EXPECT_EQ(DecodeSpecValue(scrambled, key), DecodeSpecValue(scrambled, key));

    // Changing the last clear byte changes only the last scrambled byte.
    QByteArray other = all;
    other[255] = 'x';
    const QByteArray otherScrambled = SpecScrambleString(other, key, true);
    // Masks at earlier positions do not depend on later clear bytes, so only position 255 changes.
    EXPECT_EQ(otherScrambled.left(255), scrambled.left(255));
    EXPECT_NE(otherScrambled[255], scrambled[255]);
}

TEST(SpecScrambler, BufferRoutinesRefuseDifferentLengths) {
    const unsigned char in[3] = {1, 2, 3};
    unsigned char out[4] = {7, 7, 7, 7};
    // The last argument must equal the input length of 3. Both 4 and 2 return false, and the first
    // output byte is still 7.
    EXPECT_FALSE(SpecScrambleEncode(in, 3, out, {1, 2, 3}, 4));
    EXPECT_FALSE(SpecScrambleDecode(in, 3, out, {1, 2, 3}, 2));
    EXPECT_EQ(out[0], 7);
}

TEST(SpecScrambler, KeyWordsComeFromTheSettings) {
    TempProgramFolder folder;
    folder.write("fendelquist.ini", "[Online]\nSpecKeyMultiplier=1\nSpecKeyAddend=2\n"
                                    "SpecKeyInitialState=70000\n");
    const SpecScramblerKey key = specScramblerKey();
    EXPECT_EQ(key.multiplier, 1);
    EXPECT_EQ(key.addend, 2);
    // 70000 does not fit in 16 bits and keeps its low 16 bits: 70000 & 0xFFFF = 4464.
    EXPECT_EQ(key.initialState, 70000 & 0xFFFF);
}
