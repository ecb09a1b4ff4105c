#pragma once
// A benchmark that measures in fresh processes runs itself again as a child
// ("--child <mode> <folder> <fuel file>"); the child prints its figures on
// one line, separated by blanks.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "benchsmoke.h"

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

// What a benchmark of vehicle opens is asked for: "--runs N", "--folder F"
// (the vehicles kept there), and the numbers of refuellings; the small
// smoke run of the tests when nothing is given.
struct OpenBenchArgs {
    int runs = benchSmoke() ? 1 : 3;
    QString kept;
    std::vector<int> sizes;
    int otherRows = 0;
};
inline OpenBenchArgs readOpenBenchArgs(const QStringList &args, int otherRows) {
    OpenBenchArgs a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--runs") && i + 1 < args.size())
            a.runs = std::max(1, args[++i].toInt());
        else if (args[i] == QStringLiteral("--folder") && i + 1 < args.size())
            a.kept = args[++i];
        else if (args[i].toInt() > 0)
            a.sizes.push_back(args[i].toInt());
    }
    if (a.sizes.empty())
        a.sizes = benchSmoke() ? std::vector<int>{1000} : std::vector<int>{100000, 1000000};
    a.otherRows = benchSmoke() ? 100 : otherRows;
    return a;
}
