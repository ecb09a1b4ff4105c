/*
 * Checks the Windows-1252 codec both ways: the typographic block round-trips, and characters
 * outside the code page become '?'.
 */
#include "base/textcodec.h"
#include "testsupport.h"

#include <gtest/gtest.h>

TEST(Windows1252, TheTypographicRangeDecodesAndEncodesBack) {
    QByteArray high;
    // All 32 bytes from 0x80 to 0x9F, so text index i stands for byte 0x80 + i.
    for (int b = 0x80; b < 0xA0; ++b)
        high.append(char(b));
    const QString text = textcodec::fromWindows1252(high);
    ASSERT_EQ(text.size(), 32);
    EXPECT_EQ(text.at(0), QChar(0x20AC));  // euro sign
    EXPECT_EQ(text.at(0x1F), QChar(0x0178)); // Y with diaeresis
    EXPECT_EQ(text.at(1), QChar(0x0081));  // unassigned: the control character
    EXPECT_EQ(textcodec::toWindows1252(text), high);
    EXPECT_EQ(textcodec::fromWindows1252("\xE9t\xE9"), QString::fromUtf8("été"));
}

TEST(Windows1252, ACharacterTheCodePageLacksBecomesAQuestionMark) {
    EXPECT_EQ(textcodec::toWindows1252(QString::fromUtf8("a漢€b")), QByteArray("a?\x80"
                                                                               "b"));
    // The emoji is two UTF-16 units, yet it yields a single '?'.
    EXPECT_EQ(textcodec::toWindows1252(QString::fromUtf8("😀")), QByteArray("?"));
    EXPECT_EQ(textcodec::toWindows1252(QString(QChar(0x1A))), QByteArray("\x1A"));
}
