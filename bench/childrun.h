#pragma once
// A benchmark that measures in fresh processes runs itself again as a child
// ("--child <mode> <folder> <fuel file>"); the child prints its figures on
// one line, separated by blanks.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <optional>

// The figures the child printed; nullopt (and a line on stderr) when it
// failed or printed fewer than `count`.
inline std::optional<QList<QByteArray>> runChildFigures(const QString &mode, const QString &folder,
                                                        const QString &fuel, qsizetype count) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), mode, folder, fuel});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "The %s run failed (exit %d)\n", qPrintable(mode), p.exitCode());
        return std::nullopt;
    }
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() < count)
        return std::nullopt;
    return f;
}
