#pragma once
// Shared pieces of the vehicle file tests: a workspace filled with records of
// every module, and reading a folder's files back as bytes.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>

#include "base/formatsettings.h"
#include "base/settingsini.h"
#include "storage/driverdatabase.h"
#include "storage/filesetwriter.h"
#include "storage/vehiclefileset.h"
#include "testsupport.h"
#include "vehicle/workspace.h"

// A text for the cell that survives a round trip through the grid files.
inline QString sampleCell(const GridColumn &col, int module, int row, int c) {
    switch (col.kind) {
    case ColumnKind::CheckBox:
        return (row + c) % 2 ? QStringLiteral("True") : QStringLiteral("False");
    case ColumnKind::Date:
        return formatSettings().formatDate(QDate(2024, 1 + row % 12, 1 + c));
    case ColumnKind::Number:
        return QString::number(row * 10 + c) + QStringLiteral(".5");
    case ColumnKind::Integer:
    case ColumnKind::Image:
        return QString::number(row + c);
    default:
        // Separators, quotes and line breaks inside cells, and non-Latin text.
        return QStringLiteral("m%1 r%2; \"c%3\" \u00e9\u20ac").arg(module).arg(row).arg(c);
    }
}

inline void fillGrid(GridModel &g, int module, int rows) {
    for (int r = 0; r < rows; ++r) {
        const int row = g.addRow();
        for (int c = 0; c < g.columns(); ++c)
            g.setCell(row, c, sampleCell(g.column(c), module, r, c));
    }
}

inline void fillWorkspace(Workspace &ws, int rows = 3) {
    int i = 0;
    for (Module m : VehicleModules)
        fillGrid(ws.grid(m), i++, rows);
}

inline QStringList gridRows(const GridModel &g) {
    QStringList out;
    for (int r = 0; r < g.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.columns(); ++c)
            cells << g.cell(r, c);
        out << cells.join(u'\x1f');
    }
    return out;
}

// Every file in a folder (hidden ones too) with its bytes.
inline QMap<QString, QByteArray> folderBytes(const QString &folder) {
    QMap<QString, QByteArray> out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        out[name] = fileBytes(dir.filePath(name));
    return out;
}

// Names `db` as the driver database, made empty where it is not there yet:
// a database is named as a file that exists (Define Driver Database picks
// one), and one named but missing is out of reach.
inline void nameDatabase(const QString &db) {
    if (!QFile::exists(db)) {
        Workspace w;
        FileSetWriter writer;
        DriverDatabase::stage(writer, w.grid(Module::Drivers), db, nullptr);
        writer.commit();
    }
    settingsIni().writeString(Key::DriverDatabasePath, db);
}
