// Opening and saving a large vehicle: 100,000 refuellings and 10,000 rows in
// every other module. Time should grow linearly with the rows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "base/formatsettings.h"
#include "base/prompter.h"
#include "platform/platform.h"
#include "storage/vehiclefiles.h"
#include "vehicle/workspace.h"

namespace {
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

void fill(Workspace &ws, int scale) {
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

struct Fixture {
    QTemporaryDir dir;
    FixedPrompter prompts;
    Workspace ws;
    std::unique_ptr<VehicleFiles> files;

    explicit Fixture(int scale) {
        platform::setProgramFolder(dir.path());
        setPrompter(&prompts);
        files = std::make_unique<VehicleFiles>(ws, QStringLiteral("bench"));
        fill(ws, scale);
        prompts.file = dir.path() + "/Big";
        files->save();
        prompts.file = dir.path() + "/Big.fqf";
    }
    ~Fixture() {
        setPrompter(nullptr);
        platform::setProgramFolder({});
    }
};

// range(0): rows of the smaller modules; the fuel file has ten times as many.
void BM_OpenVehicle(benchmark::State &state) {
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        f.files->newFile();
        f.files->openFile();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenVehicle)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SaveVehicle(benchmark::State &state) {
    Fixture f(int(state.range(0)));
    f.files->openFile();
    for (auto _ : state) {
        f.ws.grid(Module::Fuel).setCell(0, 0, f.ws.grid(Module::Fuel).cell(0, 0));
        f.files->save();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveVehicle)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
