#pragma once
// A big vehicle for the benchmarks, and a prompter that answers without a user.
#include "benchsmoke.h"

#include <QDate>
#include <QString>

#include "base/formatsettings.h"
#include "base/prompter.h"
#include "storage/vehiclefileset.h"
#include "vehicle/workspace.h"

// Answers the open dialog with one fixed file and every question with Yes.
class FixedPrompter : public Prompter {
public:
    QString file;
    Button message(Icon, const QString &, Buttons, const QString &) override { return Yes; }
    QString openFileName(const QString &, const QString &, const QString &) override {
        return file;
    }
    QString saveFileName(const QString &, const QString &, const QString &) override {
        return file;
    }
    QString folderName(const QString &, const QString &) override { return {}; }
    bool inputText(const QString &, const QString &, QString &) override { return false; }
};

// Rows of every module: `scale` in each, ten times as many refuellings.
inline void fillVehicle(Workspace &ws, int scale) {
    for (Module m : VehicleModules) {
        GridModel &g = ws.grid(m);
        const int rows = (m == Module::Fuel ? 10 : 1) * scale;
        for (int r = 0; r < rows; ++r) {
            const int row = g.addRow();
            for (int c = 0; c < g.columns(); ++c) {
                const GridColumn &col = g.column(c);
                QString text;
                switch (col.kind) {
                case ColumnKind::CheckBox:
                    text = r % 2 ? "True" : "False";
                    break;
                case ColumnKind::Date:
                    text = formatSettings().formatDate(QDate(2020, 1, 1).addDays(r % 2000));
                    break;
                case ColumnKind::Number:
                case ColumnKind::Integer:
                case ColumnKind::Image:
                    text = QString::number(r * 3 + c);
                    break;
                default:
                    text = QStringLiteral("text %1;%2").arg(r).arg(c);
                    break;
                }
                g.setCell(row, c, text);
            }
        }
    }
}
