// Opening a large vehicle saved under other formats than those in force
// (every date and number of its files is carried over on the way in),
// against the same open under the formats it was saved in, each in a fresh
// process on the same files:
//   plain       the vehicle saved under "dd.mm.yyyy" with decimal ",", opened
//               under those formats
//   converting  the same files opened under "mm/dd/yyyy" with decimal "."
// A vehicle holds N refuellings and 10,000 rows in every other module.
//
//   convertingopen_bench [--runs R] [--folder F] [N ...]
// (default: 3 runs of 100000 and 1000000, in a temporary folder; a folder
// given keeps the vehicles for the next call)
//
// Goals: the converting open within 3x the plain one, and its peak memory
// within 2x the files' size.
//
// Measured on the development machine (8 cores shared with other work,
// medians of 3), before each row was converted once and in place, and after:
//                                before    after
//   100,000    converting / plain   8.4x     2.2x
//              peak memory / files  4.1x     1.9x  (1.9x without converting)
//   1,000,000  converting / plain  15.8x     2.4x
//              peak memory / files  4.1x     1.6x  (1.6x without converting)
// Under other work the ratio's median moves by a few tenths from run to run.
#include "benchsmoke.h"
#include "childrun.h"
#include "benchvehicle.h"
#include "procstatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/formatsettings.h"
#include "platform/platform.h"
#include "storage/driverdatabase.h"
#include "storage/vehiclefiles.h"
#include "storage/vehiclefileset.h"
#include "vehicle/workspace.h"

namespace {

constexpr int kOtherRows = 10000;

// The formats the vehicle is saved in (`saved`) or opened under.
void useFormats(bool saved) {
    FormatSettings f = formatSettings();
    const bool ok =
        saved ? f.setDecimalSeparator(u',').isEmpty() && f.setDateSeparator(u'.').isEmpty() &&
                    f.setShortDateFormat(QStringLiteral("dd/mm/yyyy")).isEmpty()
              : f.setDecimalSeparator(u'.').isEmpty() && f.setDateSeparator(u'/').isEmpty() &&
                    f.setShortDateFormat(QStringLiteral("mm/dd/yyyy")).isEmpty();
    if (!ok)
        std::abort();
    f.setLongTimeFormat(QStringLiteral("hh:nn:ss"));
    formatSettings() = f;
}

// The files an open reads: every module file there is, and the drivers.
qint64 filesSize(const QString &fuelFile) {
    const VehicleFileSet set = VehicleFileSet::fromFuelFile(fuelFile);
    qint64 n = 0;
    for (Module m : VehicleModules) {
        const QString f = m == Module::Drivers ? DriverDatabase::path() : set.moduleFile(m);
        n += QFileInfo(f).size();
    }
    return n;
}

// The child: opens the vehicle and prints the milliseconds and the peak
// resident memory.
int child(const QString &mode, const QString &fuelFile) {
    useFormats(mode == QStringLiteral("plain"));
    FixedPrompter prompts;
    setPrompter(&prompts);
    prompts.file = fuelFile;
    Workspace ws;
    auto files = std::make_unique<VehicleFiles>(ws);
    QElapsedTimer t;
    t.start();
    if (!files->openFile())
        return 1;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The converting open must have carried the files over, the plain one not.
    if (ws.changed() != (mode == QStringLiteral("converting"))) {
        std::fprintf(stderr, "The %s open did not go as measured\n", qPrintable(mode));
        return 1;
    }
    std::printf("%.3f %lld\n", ms, qint64(statusBytes("VmHWM:")));
    files->releaseLock(); // the next run finds the vehicle free
    setPrompter(nullptr);
    return 0;
}

struct Sample {
    double ms = 0;
    qint64 peak = 0;
};

std::optional<Sample> runChild(const QString &mode, const QString &folder, const QString &fuel) {
    const auto f = runChildFigures(mode, folder, fuel, 2);
    if (!f)
        return std::nullopt;
    return Sample{(*f)[0].toDouble(), (*f)[1].toLongLong()};
}

void printRow(const char *what, const std::vector<double> &values, const char *goal) {
    const Spread s = spread(values);
    std::printf("  %-34s%10.2f%10.2f%10.2f   %s\n", what, s.min, s.median, s.max, goal);
}

int parent(const QStringList &args) {
    const auto [runs, kept, sizes, otherRows] = readOpenBenchArgs(args, kOtherRows);

    QTemporaryDir temporary;
    std::printf("Opening a vehicle with and without converting its formats, each in a fresh "
                "process; %d runs, min / median / max\n",
                runs);
    for (int size : sizes) {
        const QString folder =
            QDir(kept.isEmpty() ? temporary.path() : kept).absoluteFilePath(QString::number(size));
        QDir().mkpath(folder);
        QString fuel = folder + QStringLiteral("/Big.fqf");
        if (!QFileInfo::exists(fuel)) {
            useFormats(true);
            SavedVehicle v(size, otherRows, folder, QString());
            v.files->releaseLock();
            fuel = v.fuelFile;
        }
        platform::setProgramFolder(folder);
        const qint64 bytes = filesSize(fuel);
        platform::setProgramFolder({});

        std::map<QString, std::vector<Sample>> samples;
        // The kinds alternate, so that each meets the same load of the machine.
        for (int r = 0; r < runs; ++r)
            for (const char *mode : {"plain", "converting"}) {
                const auto s = runChild(QString::fromLatin1(mode), folder, fuel);
                if (!s)
                    return 1;
                samples[QString::fromLatin1(mode)].push_back(*s);
            }
        const auto &plain = samples[QStringLiteral("plain")];
        const auto &converting = samples[QStringLiteral("converting")];
        std::vector<double> plainMs, convertingMs, ratio, plainPeak, convertingPeak;
        for (size_t i = 0; i < plain.size(); ++i) {
            plainMs.push_back(plain[i].ms);
            convertingMs.push_back(converting[i].ms);
            ratio.push_back(converting[i].ms / plain[i].ms);
            plainPeak.push_back(double(plain[i].peak) / double(bytes));
            convertingPeak.push_back(double(converting[i].peak) / double(bytes));
        }
        const bool measured = size >= 100000;
        std::printf("\n%d refuellings, %d rows in each other module: %.1f MiB in %lld bytes\n",
                    size, otherRows, double(bytes) / (1024 * 1024), bytes);
        std::printf("  %-34s%10s%10s%10s   %s\n", "", "min", "median", "max", "goal");
        printRow("plain open, ms", plainMs, "");
        printRow("converting open, ms", convertingMs, "");
        printRow("converting / plain", ratio, measured ? "at most 3" : "");
        printRow("peak memory / files, plain", plainPeak, "");
        printRow("peak memory / files, converting", convertingPeak, measured ? "at most 2" : "");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const bool isChild = argc >= 5 && qstrcmp(argv[1], "--child") == 0;
    if (!isChild) {
        QTemporaryDir folder; // no setting of the user's is read or written
        platform::setProgramFolder(folder.path());
        return parent(app.arguments().mid(1));
    }
    platform::setProgramFolder(QString::fromLocal8Bit(argv[3]));
    return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[4]));
}
