// Settings are read from the file at every use, so one read of one key from a
// settings file of realistic size must stay far below a millisecond.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "base/settingsini.h"
#include "platform/platform.h"

namespace {

// A settings file of 200 keys in the catalogue's sections; `last` is the last
// key of "Settings", the worst case of a lookup.
struct SettingsFile {
    QTemporaryDir dir;
    SettingsFile() {
        platform::setProgramFolder(dir.path());
        QByteArray text = "[Settings]\r\n";
        for (int i = 0; i < 185; ++i)
            text +=
                "Key" + QByteArray::number(i) + "=value number " + QByteArray::number(i) + "\r\n";
        text += "CollectLog=1\r\nCurrency=EUR\r\n";
        text += "[HealthIndex]\r\n";
        for (int i = 0; i < 5; ++i)
            text += "Weight" + QByteArray::number(i) + "=20\r\n";
        text += "[MRU List]\r\n";
        for (int i = 1; i <= 8; ++i)
            text += QByteArray::number(i) + "=/home/user/vehicles/car" + QByteArray::number(i) +
                    ".fqf\r\n";
        QFile f(platform::programFile("fendelquist.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    ~SettingsFile() { platform::setProgramFolder({}); }
};

void ReadBoolOf200(benchmark::State &state) {
    SettingsFile file;
    for (auto _ : state)
        benchmark::DoNotOptimize(settingsIni().readBool(Key::CollectLog));
}
BENCHMARK(ReadBoolOf200)->Unit(benchmark::kMicrosecond);

void ReadMissingKeyOf200(benchmark::State &state) {
    SettingsFile file;
    for (auto _ : state)
        benchmark::DoNotOptimize(settingsIni().readString(Key::AutoSave));
}
BENCHMARK(ReadMissingKeyOf200)->Unit(benchmark::kMicrosecond);

void WriteKeyOf200(benchmark::State &state) {
    SettingsFile file;
    bool on = false;
    for (auto _ : state)
        settingsIni().writeBool(Key::CollectLog, on = !on);
}
BENCHMARK(WriteKeyOf200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
