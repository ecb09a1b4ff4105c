/*
 * Scrambles and unscrambles byte buffers with a keyed 16-bit state. Each output byte is the input
 * byte XORed with the state's high byte. The state then advances from the clear byte, so encode
 * and decode share one loop and differ only in which side is clear. The string wrappers size the
 * output to the input, and the three key words come from the settings.
 */
#include "online/specscrambler.h"

#include "base/settingsini.h"

namespace {
bool scramble(const unsigned char *in, qsizetype inLength, unsigned char *out,
              const SpecScramblerKey &key, qsizetype outLength, bool encode) {
    if (inLength != outLength)
        return false;
    std::uint16_t state = key.initialState;
    for (qsizetype i = 0; i < inLength; ++i) {
        // Example: state 0x1234 and byte 0x41 give the mask 0x12 and the output 0x53; the next
        // state is ((0x41 + 0x34) & 0xFF) * multiplier + addend, cut to 16 bits.
        out[i] = static_cast<unsigned char>(in[i] ^ (state >> 8));
        // When decoding, out[i] has just been recovered, so both directions feed the same clear
        // byte and stay in step.
        const unsigned plain = encode ? in[i] : out[i];
        state = static_cast<std::uint16_t>(((plain + (state & 0xFF)) & 0xFF) * key.multiplier +
                                           key.addend);
    }
    return true;
}
} // namespace

bool SpecScrambleEncode(const unsigned char *in, qsizetype inLength, unsigned char *out,
                        const SpecScramblerKey &key, qsizetype outLength) {
    return scramble(in, inLength, out, key, outLength, true);
}

bool SpecScrambleDecode(const unsigned char *in, qsizetype inLength, unsigned char *out,
                        const SpecScramblerKey &key, qsizetype outLength) {
    return scramble(in, inLength, out, key, outLength, false);
}

QByteArray SpecScrambleString(const QByteArray &text, const SpecScramblerKey &key, bool encode) {
    QByteArray out(text.size(), '\0');
    const auto *in = reinterpret_cast<const unsigned char *>(text.constData());
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    // out is made with text's size, so the lengths always match; empty text gives empty output.
    const bool ok = encode ? SpecScrambleEncode(in, text.size(), dst, key, out.size())
                           : SpecScrambleDecode(in, text.size(), dst, key, out.size());
    return ok ? out : QByteArray();
}

QByteArray DecodeSpecValue(const QByteArray &text, const SpecScramblerKey &key) {
    return SpecScrambleString(text, key, false);
}

SpecScramblerKey specScramblerKey() {
    const SettingsIni &ini = settingsIni();
    auto word = [&ini](const SettingKey &k) {
        // Only the low 16 bits of each setting are kept, e.g. 70000 becomes 4464.
        return static_cast<std::uint16_t>(ini.readInteger(k) & 0xFFFF);
    };
    return {word(Key::Online::SpecKeyMultiplier), word(Key::Online::SpecKeyAddend),
            word(Key::Online::SpecKeyInitialState)};
}
