/*
 * Opens a ZIP archive with libzip and copies its comment and each entry's name, bytes,
 * modification time, Unix mode and compression method into plain structs, in index order. A test
 * can then compare exactly what was written. ok stays false when the archive does not open, and
 * entries stay empty then.
 */
#pragma once
// Reads a ZIP archive back as written: its comment and every entry with its
// bytes, time, mode and method, in the archive's order.
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

#include <zip.h>

namespace zipreadback {

struct Entry {
    QString name;
    QByteArray bytes;
    qint64 mtime;
    quint32 mode;
    quint16 method;
};

struct ReadBack {
    bool ok = false;
    QString comment;
    std::vector<Entry> entries;
    QStringList names() const {
        QStringList out;
        for (const Entry &e : entries)
            out << e.name;
        return out;
    }
};

inline ReadBack readArchive(const QString &path) {
    ReadBack out;
    int err = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks, so a badly written archive fails
    // to open here.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za)
        return out;
    int len = 0;
    // ZIP_FL_ENC_RAW hands back the comment bytes unconverted; they are read as UTF-8.
    if (const char *c = zip_get_archive_comment(za, &len, ZIP_FL_ENC_RAW))
        out.comment = QString::fromUtf8(c, len);
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        zip_uint8_t os = 0;
        zip_uint32_t attr = 0;
        zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &os, &attr);
        // By ZIP convention the Unix mode sits in the upper 16 bits of the external attributes.
        out.entries.push_back(
            {QString::fromUtf8(st.name), bytes, qint64(st.mtime), attr >> 16, st.comp_method});
    }
    zip_close(za);
    out.ok = true;
    return out;
}

} // namespace zipreadback
