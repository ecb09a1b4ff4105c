// A message check fetches every new message file by HTTP: its time must grow
// linearly with the number of new messages, on the loopback server the
// benchmark starts itself.
#include "benchsmoke.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "base/prompter.h"
#include "base/settingsini.h"
#include "grid/gridmodel.h"
#include "online/messagecheck.h"
#include "platform/platform.h"
#include "vehicle/messagecolumns.h"

namespace {

// Creates the parent folders first, and aborts on a failed open or a short write, so no benchmark
// runs over a partly written folder.
void write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// The HTTP server of the test servers' script over a folder of `count`
// messages to all users.
struct MessageFolder {
    // The program folder takes the ini file and admin.ams; docroot is the folder the server
    // serves.
    QTemporaryDir program, docroot;
    QProcess server;
    explicit MessageFolder(int count) {
        platform::setProgramFolder(program.path());
        const QString root = docroot.path() + QStringLiteral("/fendelquist/message/");
        // Message files are numbered 1 to count; mesid.txt holds the highest number, count, and
        // mesrule.txt is empty.
        for (int n = 1; n <= count; ++n)
            write(root + QString::number(n) + QStringLiteral(".txt"),
                  "01.02.2026\r\nMaker\r\n48\r\nAll users\r\nA001\r\nSubject " +
                      QByteArray::number(n) + "\r\nA message text of one line.\r\n");
        write(root + QStringLiteral("mesid.txt"), QByteArray::number(count));
        write(root + QStringLiteral("mesrule.txt"), "");
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start(QStringLiteral(FQ_TEST_PYTHON),
                     {QStringLiteral(FQ_SUPPORT_DIR "/loopback_servers.py"),
                      QStringLiteral("--docroot"), docroot.path()});
        if (!server.waitForStarted(10000))
            std::abort();
        // Waits for the server's first output line, whose first space-separated field is the port;
        // if the server exits first, the port read is 0.
        while (!server.canReadLine() && server.state() == QProcess::Running)
            server.waitForReadyRead(30000);
        const int port = server.readLine().split(' ').value(0).toInt();
        const QByteArray base = "http://127.0.0.1:" + QByteArray::number(port) + "/";
        // Both specification URLs point at the loopback server. AllowPlainHttp is set because it
        // serves plain http, and MaxMessagesPerCheck=100000 lies above both sizes, 100 and 1000.
        write(program.filePath(QStringLiteral("fendelquist.ini")),
              "[Online]\r\nAllowPlainHttp=1\r\nSpecFileUrl0=" + base + "ftp.ftp\r\nSpecFileUrl1=" +
                  base + "ftp.ftp\r\nMaxMessagesPerCheck=100000\r\n");
        // The specification file names the message folder.
        write(docroot.filePath(QStringLiteral("ftp.ftp")),
              "[mailftp]\r\nMailDir=" + base + "\r\n; " + QByteArray(320, 'x') + "\r\n");
    }
    // Closes the server's input and waits up to ten seconds before killing it; the temporary
    // folders are removed after this body has run.
    ~MessageFolder() {
        server.closeWriteChannel();
        if (!server.waitForFinished(10000))
            server.kill();
    }
};

void BM_CheckNewMessages(benchmark::State &state) {
    const int count = int(state.range(0));
    MessageFolder folder(count);
    GridModel grid(messageColumns());
    // Every UI callback does nothing, so only fetching and storing the messages is timed.
    MessageCheckUi ui;
    ui.status = [](int) {};
    ui.setSending = [](bool) {};
    ui.setRecipient = [](int, bool) {};
    ui.stopTimer = [] {};
    for (auto _ : state) {
        // Outside the timing, the last admin message ID is set to 0, admin.ams is deleted and the
        // grid is cleared. Each round therefore meets all count messages as new and must end with
        // count rows.
        state.PauseTiming();
        settingsIni().writeInteger(Key::LastAdminMesID, 0);
        QFile::remove(platform::programFile(QStringLiteral("admin.ams")));
        grid.clearRows();
        state.ResumeTiming();
        if (!CheckMessages(grid, ui) || grid.rows() != count)
            state.SkipWithError("the check failed");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CheckNewMessages)
    ->Apply([](benchmark::internal::Benchmark *b) { addSizes(b, {100, 1000}); })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    runBenchmarks(argc, argv);
    return 0;
}
