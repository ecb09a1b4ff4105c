/*
 * Tests the RTF signature codec, which turns an RtfDocument of paragraphs of styled runs into
 * bytes with rtf::write and parses bytes back into an optional document with rtf::read. The first
 * test writes every style, size and colour a run can carry. It expects the same plain text and an
 * equal document after reading back. The second test reads hand-made RTF with tables, escapes and
 * ignorable destinations. The third expects read to return no value for empty, foreign, truncated,
 * unbalanced or oversized input.
 */
#include "app/signaturertf.h"
#include "testsupport.h"

namespace {
// Builds one run: each tag sets its flag ("b" bold, "i" italic, "u" underline, "s" strike) and
// unknown tags set nothing; flags are OR-ed, so a repeated tag is harmless, and half and color are
// stored as passed.
RtfRun run(const QString &text, std::initializer_list<const char *> styles = {}, int half = 0,
           std::optional<quint32> color = std::nullopt) {
    RtfRun r;
    r.text = text;
    for (const char *s : styles) {
        const QByteArray k(s);
        r.bold |= k == "b";
        r.italic |= k == "i";
        r.underline |= k == "u";
        r.strike |= k == "s";
    }
    r.halfPoints = half;
    r.color = color;
    return r;
}
} // namespace

TEST(SignatureRtf, WhatTheButtonsMakeRoundTrips) {
    RtfDocument doc;
    doc.paragraphs = {
        {run("Plain "), run("bold", {"b"}), run(" italic", {"i"}), run(" both", {"b", "i"})},
        {run("under", {"u"}), run("struck", {"s"}), run("big", {}, 24), run("small", {}, 14)},
        {},
        {run("black", {}, 0, 0x000000), run("blue", {}, 0, 0x0000ff),
         run("red", {}, 0, 0xff0000), run("green", {}, 0, 0x008000),
         run("yellow", {"b"}, 22, 0xffff00), run("gray", {}, 0, 0x808080)},
        {run("Braces {} back\\slash\ttab \u00e9\u00df\u20ac \u65e5\u672c \U0001F600")},
    };
    // Every byte must stay below 0x80, so write has to escape é, ß, €, the CJK characters and the
    // emoji's surrogate pair; the empty third paragraph must also survive for the equality to
    // hold.
    const QByteArray bytes = rtf::write(doc);
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    for (char c : bytes)
        ASSERT_TRUE(uchar(c) < 0x80) << "RTF is 7-bit text";
    const auto back = rtf::read(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->plainText(), doc.plainText());
    EXPECT_TRUE(*back == doc);
}

TEST(SignatureRtf, ReadsWhatOtherProgramsWrite) {
    // Font and style tables, \plain, \'hh bytes, \uN with its fallback, \line,
    // an unknown optional destination and a colour table with the automatic
    // colour first.
    const QByteArray text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\r\n"
                            "{\\colortbl;\\red255\\green0\\blue0;}\r\n"
                            "{\\*\\generator Some Writer 1.0;}{\\info{\\title x}}"
                            "\\pard\\f0\\fs20 Caf\\'e9 {\\b bold\\b0  not} "
                            "\\cf1 red\\cf0\\par "
                            "\\uc1\\u8364\\'80 and\\u-3972?\\line next}";
    const auto doc = rtf::read(text);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->plainText(), QStringLiteral("Caf\u00e9 bold not red\n\u20ac and\uf07c\nnext"));
    ASSERT_GE(doc->paragraphs[0].size(), 3);
    EXPECT_TRUE(doc->paragraphs[0][1].bold);
    EXPECT_EQ(doc->paragraphs[0][0].halfPoints, 20);
    // The last run is "red", set with \cf1, the first entry after the empty automatic one, so
    // index 1 maps to 0xff0000; the \cf0 before \par carries no text and so starts no run.
    EXPECT_EQ(doc->paragraphs[0].last().color, std::optional<quint32>(0xff0000));
}

TEST(SignatureRtf, ForeignOrDamagedBytesAreNoNote) {
    // A valid two-paragraph encoding that the cases below cut or pad.
    const QByteArray good = rtf::write(RtfDocument{{{run("Name", {"b"})}, {run("Street")}}});
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("plain text, no rtf"),
        QByteArray("\x00\x01\x02\xff\xfe binary", 14),
        good.left(good.size() / 2),              // cut off
        good.left(good.size() - 3),              // the outer group never closes
        good + "} trailing",                     // a stray group end
        QByteArray("{\\rtf1 text \\"),           // ends inside a control word
        QByteArray(rtf::MaxFileSize + 1, 'x'),  // too large to be a note
    };
    // Each damaged or foreign input must give no value at all, never a partial document.
    for (const QByteArray &c : cases)
        EXPECT_FALSE(rtf::read(c).has_value()) << c.left(40).toStdString();
    EXPECT_TRUE(rtf::read(good).has_value());
    // An empty document is one empty paragraph.
    const auto empty = rtf::read(rtf::write(RtfDocument{{{}}}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->paragraphs.size(), 1);
}
