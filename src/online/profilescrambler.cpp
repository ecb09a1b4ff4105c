/*
 * Scrambles 8-bit text in blocks of 4 bytes. Each block is packed little-endian into a 32-bit
 * word, and a fixed permutation moves its bits. The word is then written as 6 characters of 6 bits
 * each, lowest first. DecryptStr reverses each step and takes only 2 bits from the sixth
 * character, since 32 = 5 × 6 + 2.
 */
#include "online/profilescrambler.h"

#include "base/fqexception.h"

#include <array>
#include <cstdint>

namespace {
constexpr char Alphabet[] = "AT90hB62iGqdVcRLpwEKmIHzg8n5kxFlrCoSO7UNPyajeJ4QXYs/3vZ.ubfM1WtD";
// 64 characters plus the terminating zero.
static_assert(sizeof(Alphabet) == 65);

// Bit j of the scrambled word is bit Permutation[j] of the plain word.
constexpr std::array<int, 32> Permutation{25, 2, 29, 1,  3,  6,  4,  21, 14, 18, 5,
                                          28, 0, 30, 9,  24, 11, 26, 20, 22, 12, 17,
                                          27, 8, 7,  15, 23, 13, 31, 10, 16, 19};

// Every byte that is not in the alphabet maps to 255.
constexpr std::array<int, 256> alphabetIndex() {
    std::array<int, 256> index{};
    for (int &i : index)
        i = 255;
    for (int i = 0; i < 64; ++i)
        index[static_cast<unsigned char>(Alphabet[i])] = i;
    return index;
}
constexpr std::array<int, 256> AlphabetIndex = alphabetIndex();

std::uint32_t permute(std::uint32_t plain) {
    std::uint32_t word = 0;
    for (int j = 0; j < 32; ++j)
        word |= ((plain >> Permutation[j]) & 1u) << j;
    return word;
}

// Each bit goes back to the position permute took it from, so unpermute(permute(w)) equals w.
std::uint32_t unpermute(std::uint32_t word) {
    std::uint32_t plain = 0;
    for (int j = 0; j < 32; ++j)
        plain |= ((word >> j) & 1u) << Permutation[j];
    return plain;
}
} // namespace

QByteArray EncryptStr(const QByteArray &plain) {
    if (plain.size() > online::MaxScramblePlainBytes)
        throw EConvertError(QStringLiteral("A profile value of %1 bytes is too long (at most %2)")
                                .arg(plain.size())
                                .arg(online::MaxScramblePlainBytes));
    QByteArray out;
    // For 5 bytes, (5 + 3) / 4 = 2 blocks, which gives 12 characters. The cap of 1020 bytes gives
    // 255 blocks and 1530 characters.
    out.reserve((plain.size() + 3) / 4 * 6);
    for (qsizetype start = 0; start < plain.size(); start += 4) {
        std::uint32_t word = 0;
        // A last block shorter than 4 bytes is padded with zero bytes, which DecryptStr drops.
        for (int b = 0; b < 4 && start + b < plain.size(); ++b)
            word |= std::uint32_t(static_cast<unsigned char>(plain[start + b])) << (8 * b);
        word = permute(word);
        for (int j = 0; j < 6; ++j)
            out.append(Alphabet[(word >> (6 * j)) & 63u]);
    }
    return out;
}

QByteArray DecryptStr(const QByteArray &scrambled) {
    if (scrambled.size() > online::MaxScrambledChars)
        throw EConvertError(
            QStringLiteral("A scrambled profile value of %1 characters is too long (at most %2)")
                .arg(scrambled.size())
                .arg(online::MaxScrambledChars));
    QByteArray out;
    out.reserve(scrambled.size() / 6 * 4 + 4);
    for (qsizetype start = 0; start < scrambled.size(); start += 6) {
        std::uint64_t word = 0;
        for (int j = 0; j < 6 && start + j < scrambled.size(); ++j) {
            std::uint64_t v =
                std::uint64_t(AlphabetIndex[static_cast<unsigned char>(scrambled[start + j])]);
            // The sixth character carries only bits 30 and 31, because its higher bits would fall
            // past the 32-bit word.
            if (j == 5)
                v &= 3u;
            word |= v << (6 * j);
        }
        const std::uint32_t plain = unpermute(static_cast<std::uint32_t>(word));
        for (int b = 0; b < 4; ++b) {
            const char c = static_cast<char>((plain >> (8 * b)) & 0xffu);
            // A zero byte stops the block, which removes the padding. A zero inside the text also
            // cuts off the rest of its block.
            if (c == '\0')
                break;
            out.append(c);
        }
    }
    return out;
}
