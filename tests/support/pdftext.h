#pragma once
// What a printed PDF holds, read with poppler's tools (installed by setup):
// the text of one page, and the number of pages (-1 when it cannot be read).
#include <QProcess>
#include <QSizeF>
#include <QString>
#include <QStringList>

inline QString pdfText(const QString &path, int page) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString &path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished();
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The first page's size in points, as pdfinfo gives it (empty when unread).
inline QSizeF pdfPageSize(const QString &path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished();
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Page size:"))) {
            const QStringList parts = line.mid(10).simplified().split(u' ');
            if (parts.size() >= 3)
                return QSizeF(parts[0].toDouble(), parts[2].toDouble());
        }
    return {};
}

// Page `page` drawn as a PNG of `dpi` beside `path`; the PNG's name.
inline QString pdfPagePicture(const QString &path, int page, const QString &target, int dpi = 100) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), QStringLiteral("-singlefile"), path, target});
    p.waitForFinished();
    return target + QStringLiteral(".png");
}
