/*
 * Scrambles and unscrambles with one key-driven XOR pass.
 */
#include "storage/driverscrambler.h"

QByteArray EnDecrypt(QByteArray data, quint16 key) {
    char *p = data.data();
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int shift = int(i % 32);
        // For example, at i = 20 the shift is 20, so m is 0 and the byte is only inverted.
        const quint8 m = shift < 16 ? quint8((key >> shift) & 0xFF) : quint8(0);
        p[i] = char(quint8(p[i]) ^ quint8(~m));
    }
    return data;
}
