#pragma once
// The keyed byte-stream scrambler of the FTP values in the server
// specification file. Every byte's mask is the high byte of a 16-bit state
// that starts at the key's initial state and is fed, byte by byte, with the
// clear-text byte; the length never changes.
#include <QByteArray>
#include <QString>
#include <cstdint>

struct SpecScramblerKey {
    std::uint16_t multiplier = 0;
    std::uint16_t addend = 0;
    std::uint16_t initialState = 0;
};

// Buffer routines: false, with nothing written, when the lengths differ.
bool SpecScrambleEncode(const unsigned char *in, qsizetype inLength, unsigned char *out,
                        const SpecScramblerKey &key, qsizetype outLength);
bool SpecScrambleDecode(const unsigned char *in, qsizetype inLength, unsigned char *out,
                        const SpecScramblerKey &key, qsizetype outLength);

// The scrambled (encode) or clear (decode) bytes of `text`.
QByteArray SpecScrambleString(const QByteArray &text, const SpecScramblerKey &key, bool encode);
QByteArray DecodeSpecValue(const QByteArray &text, const SpecScramblerKey &key);

// The key words of the settings.
SpecScramblerKey specScramblerKey();
