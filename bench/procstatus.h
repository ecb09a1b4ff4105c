#pragma once
// Figures the system keeps of this process (peak resident memory and the like).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <cstring>

// A kB figure of /proc/self/status ("VmHWM:", "VmRSS:"), in bytes; 0 when
// it cannot be read.
inline qint64 statusBytes(const char *key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLongLong() *
                   1024;
    return 0;
}
