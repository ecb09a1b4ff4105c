// Opening and saving a large vehicle the way the program does it, each in a
// fresh process, beside the yardsticks measured on the same files in the
// same run:
//   read   reading every file of the vehicle into one buffer and decoding its
//          UTF-16 into a QString (all kept until the end, as an open keeps
//          its grids)
//   open   a fresh Workspace opening the vehicle through the file commands
//   save   saving it again, against writing the same bytes with plain
//          write() calls (both synced; the faster of a plain write before
//          and one after the save)
//   window the main window started on the vehicle as its last used file,
//          from creation until idle (the time after the splash)
// A vehicle holds N refuellings and 10,000 rows in every other module.
//
//   open_bench [--runs R] [--folder F] [N ...]
// (default: 3 runs of 100000 and 1000000, in a temporary folder; a folder
// given keeps the vehicles for the next call)
//
// Every figure is printed as min / median / max of the runs, with its goal.
//
// Measured on the development machine (8 cores under heavy other work, the
// vehicle saved and opened under de_DE), medians, before the check of the
// record of formats looked at a bounded sample of each column and after:
//                                   before      after
//   100,000    open, ms               1362         71   (en_US: 1822, 237)
//              open / (read + decode)  3.66       0.26  (en_US: 3.91, 0.34)
//   1,000,000  open, ms              21529        646
//              window start-up, ms   15041       1335   (read + decode 2139)
#include "benchdata.h"
#include "benchsmoke.h"
#include "childrun.h"
#include "benchvehicle.h"
#include "procstatus.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

#include "app/ui/mainfrm.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "modules/fuel/fuelfigures.h"
#include "platform/platform.h"
#include "storage/driverdatabase.h"
#include "storage/vehiclefiles.h"
#include "vehicle/workspace.h"
#include "widgetbench.h"

namespace {

constexpr int kOtherRows = 10000;

// The files an open reads: every module file there is, and the drivers.
QStringList vehicleFiles(const QString &fuelFile) {
    const VehicleFileSet set = VehicleFileSet::fromFuelFile(fuelFile);
    QStringList files;
    for (Module m : VehicleModules) {
        const QString f = m == Module::Drivers ? DriverDatabase::path() : set.moduleFile(m);
        if (QFileInfo::exists(f))
            files << f;
    }
    return files;
}

qint64 totalSize(const QStringList &files) {
    qint64 n = 0;
    for (const QString &f : files)
        n += QFileInfo(f).size();
    return n;
}

// ------------------------------------------------------------ the children
// Each prints one line: the milliseconds, the peak resident memory and the
// resident memory before the timed part; the save also the plain writes.

void printResult(double ms, qint64 before, double extraMs = -1) {
    std::printf("%.3f %lld %lld %.3f\n", ms, qint64(statusBytes("VmHWM:")), before, extraMs);
}

double msSince(const QElapsedTimer &t) {
    return double(t.nsecsElapsed()) / 1e6;
}

int childRead(const QString &fuelFile) {
    const QStringList files = vehicleFiles(fuelFile);
    const qint64 before = statusBytes("VmRSS:");
    QElapsedTimer t;
    t.start();
    std::vector<QString> texts;
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return 1;
        QByteArray bytes(f.size(), Qt::Uninitialized);
        if (f.read(bytes.data(), bytes.size()) != bytes.size())
            return 1;
        QString text(bytes.size() / 2, Qt::Uninitialized);
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        const QChar *end = decoder.appendToBuffer(text.data(), bytes);
        text.truncate(end - text.constData());
        texts.push_back(std::move(text));
    }
    printResult(msSince(t), before);
    return 0;
}

struct OpenVehicle {
    FixedPrompter prompts;
    Workspace ws;
    std::unique_ptr<VehicleFiles> files;
    explicit OpenVehicle(const QString &fuelFile) {
        setPrompter(&prompts);
        prompts.file = fuelFile;
        files = std::make_unique<VehicleFiles>(ws);
    }
    ~OpenVehicle() {
        files->releaseLock(); // the next run finds the vehicle free
        setPrompter(nullptr);
    }
};

int childOpen(const QString &fuelFile) {
    OpenVehicle v(fuelFile);
    const qint64 before = statusBytes("VmRSS:");
    QElapsedTimer t;
    t.start();
    if (!v.files->openFile())
        return 1;
    printResult(msSince(t), before);
    return 0;
}

// Writes the bytes to a new file and syncs it, as a save does.
bool plainWrite(const QString &path, const QByteArray &bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok =
        ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

int childSave(const QString &fuelFile) {
    OpenVehicle v(fuelFile);
    if (!v.files->openFile())
        return 1;
    QStringList written;
    const VehicleFileSet set = VehicleFileSet::fromFuelFile(fuelFile);
    for (Module m : VehicleModules)
        if (m != Module::Drivers)
            written << set.moduleFile(m);
    std::vector<QByteArray> bytes;
    for (const QString &f : written) {
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        bytes.push_back(file.readAll());
    }
    const qint64 before = statusBytes("VmRSS:");
    // The plain writes run before and after the save and the faster counts:
    // the first write after the open meets a cold page cache, and the save
    // gives the replaced files' space back in the background while the
    // second runs. The space of the plain copies is given back, and the
    // file system settled, before the next timed part: on a file system that
    // discards freed blocks at its next commit, the save would otherwise
    // pay for the copies' removal in its syncs.
    auto plainWrites = [&]() -> double {
        QElapsedTimer t;
        t.start();
        for (qsizetype i = 0; i < written.size(); ++i)
            if (!plainWrite(written[i] + QStringLiteral(".plain"), bytes[size_t(i)]))
                return -1;
        const double ms = msSince(t);
        for (const QString &f : written)
            QFile::remove(f + QStringLiteral(".plain"));
        ::sync();
        return ms;
    };
    ::sync();
    const double plainBefore = plainWrites();
    v.ws.setChanged(true);
    QElapsedTimer t;
    t.start();
    if (!v.files->save())
        return 1;
    const double save = msSince(t);
    const double plainAfter = plainWrites();
    if (plainBefore < 0 || plainAfter < 0)
        return 1;
    const double plain = std::min(plainBefore, plainAfter);
    printResult(save, before, plain);
    return 0;
}

int childWindow(const QString &fuelFile) {
    // The window shows its questions in message boxes: one here means the
    // start-up did not go as measured, so the run fails instead of waiting.
    QTimer watch;
    stopOnQuestions(watch, "The start-up");
    // Every run is the first start of a long-used program: no question
    // waits for a user after a number of starts.
    settingsIni().writeInteger(Key::Starts, 1);
    settingsIni().writeBool(Key::OpenLastUsedFile, true);
    settingsIni().writeString(Key::OpenLastUsedFileName, fuelFile);
    // The due-items list would wait for a user at the first showing.
    settingsIni().writeBool(Key::AutoDueForm, false);
    const qint64 before = statusBytes("VmRSS:");
    QElapsedTimer t;
    t.start();
    {
        Tmainfrm w;
        w.show();
        QApplication::processEvents();
        printResult(msSince(t), before);
        w.close(); // frees the vehicle for the next run
    }
    return 0;
}

// ------------------------------------------------------------ the parent

// A program folder holding one vehicle, "Big", saved by the program itself.
QString makeVehicle(const QString &folder, int refuellings, int otherRows) {
    SavedVehicle v(refuellings, otherRows, folder, QString());
    v.files->releaseLock();
    return v.fuelFile;
}

struct Sample {
    double ms = 0, extraMs = 0;
    qint64 peak = 0, before = 0;
};

std::optional<Sample> runChild(const QString &mode, const QString &folder, const QString &fuel) {
    const auto f = runChildFigures(mode, folder, fuel, 4);
    if (!f)
        return std::nullopt;
    return Sample{(*f)[0].toDouble(), (*f)[3].toDouble(), (*f)[1].toLongLong(),
                  (*f)[2].toLongLong()};
}

void printRow(const char *what, const std::vector<double> &values, const char *goal,
              const char *format = "%10.2f") {
    const Spread s = spread(values);
    std::printf("  %-34s", what);
    std::printf(format, s.min);
    std::printf(format, s.median);
    std::printf(format, s.max);
    std::printf("   %s\n", goal);
}

int parent(QStringList args) {
    const auto [runs, kept, sizes, otherRows] = readOpenBenchArgs(args, kOtherRows);

    QTemporaryDir temporary;
    const QDir dir(kept.isEmpty() ? temporary.path() : kept);
    std::printf("Opening and saving a vehicle, each in a fresh process; %d runs, min / median / "
                "max\n",
                runs);
    for (int size : sizes) {
        const QString folder = dir.absoluteFilePath(QString::number(size));
        QDir().mkpath(folder);
        QString fuel = folder + QStringLiteral("/Big.fqf");
        if (!QFileInfo::exists(fuel))
            fuel = makeVehicle(folder, size, otherRows);
        platform::setProgramFolder(folder);
        const qint64 bytes = totalSize(vehicleFiles(fuel));
        platform::setProgramFolder({});
        const double mib = double(bytes) / (1024 * 1024);

        std::map<QString, std::vector<Sample>> samples;
        // The kinds alternate within a run, so that each meets the same load
        // of the machine.
        for (int r = 0; r < runs; ++r)
            for (const char *mode : {"read", "open", "save", "window"}) {
                const auto s = runChild(QString::fromLatin1(mode), folder, fuel);
                if (!s)
                    return 1;
                samples[QString::fromLatin1(mode)].push_back(*s);
            }
        auto column = [&](const char *mode, auto f) {
            std::vector<double> v;
            for (const Sample &s : samples[QString::fromLatin1(mode)])
                v.push_back(f(s));
            return v;
        };
        auto ratio = [](const std::vector<double> &a, const std::vector<double> &b) {
            std::vector<double> v;
            for (size_t i = 0; i < a.size(); ++i)
                v.push_back(a[i] / b[i]);
            return v;
        };
        const auto ms = [](const Sample &s) { return s.ms; };
        const auto peakMiB = [](const Sample &s) { return double(s.peak) / (1024 * 1024); };
        const auto read = column("read", ms);
        const auto open = column("open", ms);
        const auto save = column("save", ms);
        const auto plain = column("save", [](const Sample &s) { return s.extraMs; });
        const auto window = column("window", ms);
        const bool big = size >= 1000000;

        std::printf("\n%d refuellings, %d rows in each other module: %.1f MiB in %lld bytes\n",
                    size, otherRows, mib, bytes);
        std::printf("  %-34s%10s%10s%10s   %s\n", "", "min", "median", "max", "goal");
        printRow("read + decode, ms", read, "");
        printRow("open, ms", open, "");
        printRow("open / (read + decode)", ratio(open, read), big ? "at most 1.5" : "at most 2");
        printRow("peak memory of the open, MiB", column("open", peakMiB), "");
        printRow("  over the files' size",
                 column("open", [&](const Sample &s) { return double(s.peak) / double(bytes); }),
                 big ? "at most 1.8" : "");
        printRow("  above the memory before, over size",
                 column("open",
                        [&](const Sample &s) { return double(s.peak - s.before) / double(bytes); }),
                 "");
        printRow("peak memory of read + decode, MiB", column("read", peakMiB), "");
        printRow("save, ms", save, "");
        printRow("plain write of its bytes, ms", plain, "");
        printRow("save speed / plain write speed", ratio(plain, save),
                 big ? "at least 0.9" : "at least 0.7");
        printRow("window start-up to idle, ms", window, "");
        printRow("window start-up / open", ratio(window, open), big ? "at most 1.5" : "");
        printRow("peak memory of the window, MiB", column("window", peakMiB), "");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const bool child = argc >= 5 && qstrcmp(argv[1], "--child") == 0;
    const bool window = child && qstrcmp(argv[2], "window") == 0;
    if (window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(window ? new QApplication(argc, argv)
                                                 : new QCoreApplication(argc, argv));
    if (!child)
        return parent(app->arguments().mid(1));
    const QString mode = QString::fromLocal8Bit(argv[2]);
    platform::setProgramFolder(QString::fromLocal8Bit(argv[3]));
    const QString fuel = QString::fromLocal8Bit(argv[4]);
    if (mode == QStringLiteral("read"))
        return childRead(fuel);
    if (mode == QStringLiteral("open"))
        return childOpen(fuel);
    if (mode == QStringLiteral("save"))
        return childSave(fuel);
    return childWindow(fuel);
}
