/*
 * Checks pbkdf2Sha256 against published PBKDF2-HMAC-SHA256 results for one, two and 4096 rounds,
 * comparing the hex text of each 32-byte key.
 */
#include "base/pbkdf2.h"

#include <gtest/gtest.h>

// The published PBKDF2-HMAC-SHA256 vectors for "password" and "salt".
TEST(Pbkdf2, PublishedVectors) {
    const struct {
        int rounds;
        const char *key;
    } cases[] = {
        {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pbkdf2Sha256("password", "salt", c.rounds, 32).toHex(), c.key) << c.rounds;
}
