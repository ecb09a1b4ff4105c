// Showing the "Company / private address" note of the settings dialog from
// "signature.rtf" of alternating bold and plain runs (the worst case for the
// editor: every run a format change), up to the 4 MB a note may take. The
// time should grow linearly with the file.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "app/signaturertf.h"
#include "app/ui/mainfrm.h"
#include "app/ui/setfrm.h"
#include "base/prompter.h"
#include "platform/platform.h"
#include "widgetbench.h"

namespace {
UnattendedPrompter quiet;

// A note of one paragraph of `runs` alternating runs of a few words.
RtfDocument noteOfRuns(int runs) {
    RtfDocument doc;
    doc.paragraphs.append(RtfParagraph());
    for (int i = 0; i < runs; ++i) {
        RtfRun run;
        run.text = QStringLiteral("run %1 ").arg(i);
        run.bold = i % 2 == 0;
        doc.paragraphs.last().append(run);
    }
    return doc;
}

// The file of such a note just below `bytes` bytes.
QByteArray noteOf(qint64 bytes) {
    const qint64 perThousand = rtf::write(noteOfRuns(1000)).size();
    int runs = int(bytes * 1000 / perThousand);
    for (;;) {
        const QByteArray written = rtf::write(noteOfRuns(runs));
        if (written.size() <= bytes)
            return written;
        runs -= runs / 100 + 1;
    }
}

struct Dialog {
    QTemporaryDir folder;
    std::unique_ptr<Tmainfrm> window;
    Tsetfrm *setfrm = nullptr;
    qint64 bytes = 0;

    explicit Dialog(qint64 size) {
        platform::setProgramFolder(folder.path() + QLatin1Char('/'));
        QFile f(platform::programFile(QStringLiteral("signature.rtf")));
        const QByteArray note = noteOf(size);
        bytes = note.size();
        if (!f.open(QIODevice::WriteOnly) || f.write(note) != note.size())
            std::abort();
        f.close();
        window = std::make_unique<Tmainfrm>();
        setfrm = new Tsetfrm(*window);
    }
    // The dialog's showing reads the note into its editor.
    void show() {
        setfrm->hide();
        setfrm->show();
    }
};

// range(0): the size of the file in KiB.
void BM_ShowSignature(benchmark::State &state) {
    Dialog d(state.range(0) * 1024);
    for (auto _ : state)
        d.show();
    state.SetBytesProcessed(state.iterations() * d.bytes);
    state.SetComplexityN(d.bytes);
}
BENCHMARK(BM_ShowSignature)
    ->Apply([](benchmark::internal::Benchmark *b) {
        addSizes(b, {120, 1024, 4096});
    })
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
} // namespace

int main(int argc, char **argv) {
    setPrompter(&quiet);
    return runWidgetBenchmarks(argc, argv);
}
