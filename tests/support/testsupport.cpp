/*
 * Fixtures that change process-wide state for the life of an object and put it back in their
 * destructors: the program folder, the working folder, the prompter, the date formats, the file
 * size limit, the launch hook and a folder's write rights. ScriptedPrompter answers questions,
 * file dialogs and text prompts from queues filled beforehand, in order, and fails the test on any
 * it was not given an answer for. runInChild forks and reduces the child's outcome to one int;
 * runAsOtherUser and the kill-at-commit helpers build on it.
 */
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "grid/gridmodel.h"
#include "platform/platform.h"
#include "storage/filesetwriter.h"

TempProgramFolder::TempProgramFolder() {
    EXPECT_TRUE(dir_.isValid());
    platform::setProgramFolder(dir_.path());
}

TempProgramFolder::~TempProgramFolder() {
    // The program folder is cleared to empty, not set back to what was in force before.
    platform::setProgramFolder({});
}

QString TempProgramFolder::path() const {
    return platform::programFolder();
}
QString TempProgramFolder::file(const QString &name) const {
    return path() + name;
}

void TempProgramFolder::write(const QString &name, const QByteArray &bytes) const {
    QFile f(file(name));
    QDir().mkpath(QFileInfo(f).absolutePath());
    // ASSERT_TRUE returns only from this function, so the calling test goes on after a failed
    // open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(name);
    f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString &name) const {
    QFile f(file(name));
    // A missing file reads as empty bytes.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempProgramFolder::exists(const QString &name) const {
    return QFile::exists(file(name));
}

WorkingFolder::WorkingFolder(const QString &folder) : before_(QDir::currentPath()) {
    EXPECT_TRUE(QDir::setCurrent(folder)) << folder.toStdString();
}

WorkingFolder::~WorkingFolder() {
    // Runs even when the constructor's change failed, which then leaves the folder as it was.
    QDir::setCurrent(before_);
}

ScriptedPrompter::ScriptedPrompter() {
    setPrompter(this);
}
ScriptedPrompter::~ScriptedPrompter() {
    // Sets no prompter rather than the one in force before this one.
    setPrompter(nullptr);
}

ScriptedPrompter &ScriptedPrompter::answer(Button b) {
    answers_.push_back(b);
    return *this;
}
ScriptedPrompter &ScriptedPrompter::answerFile(const QString &path) {
    files_.push_back(path);
    return *this;
}
ScriptedPrompter &ScriptedPrompter::answerText(const QString &text) {
    inputs_.push_back(text);
    return *this;
}

QStringList ScriptedPrompter::texts() const {
    QStringList out;
    for (const auto &s : shown_)
        out << s.text;
    return out;
}

Prompter::Button ScriptedPrompter::message(Icon icon, const QString &text, Buttons buttons,
                                           const QString &) {
    // Recorded before anything else, so texts() lists OK-only boxes too.
    shown_.push_back({icon, text});
    // A box with only OK needs no script.
    if (buttons == Buttons(Ok))
        return Ok;
    if (answers_.empty()) {
        ADD_FAILURE() << "unscripted question: " << qPrintable(text);
        // With no script left, the most cautious offered button is answered so the code under test
        // can go on.
        return mostCautious(buttons);
    }
    const Button b = answers_.front();
    answers_.pop_front();
    // An answer that is not offered fails the test but is still returned.
    EXPECT_TRUE(buttons.testFlag(b)) << "scripted answer not offered for: " << qPrintable(text);
    return b;
}

QString ScriptedPrompter::nextFile(const QString &caption, const QString &folder) {
    shown_.push_back({Icon::Question, caption});
    dialogFolders_ << folder;
    if (files_.empty()) {
        ADD_FAILURE() << "unscripted file dialog: " << qPrintable(caption);
        // With no scripted path left, an empty path is returned.
        return {};
    }
    QString f = files_.front();
    files_.pop_front();
    return f;
}

QString ScriptedPrompter::openFileName(const QString &caption, const QString &folder,
                                       const QString &) {
    return nextFile(caption, folder);
}
QString ScriptedPrompter::saveFileName(const QString &caption, const QString &folder,
                                       const QString &) {
    return nextFile(caption, folder);
}
QString ScriptedPrompter::folderName(const QString &caption, const QString &folder) {
    return nextFile(caption, folder);
}

bool ScriptedPrompter::inputText(const QString &caption, const QString &, QString &value) {
    shown_.push_back({Icon::Question, caption});
    if (inputs_.empty()) {
        ADD_FAILURE() << "unscripted text prompt: " << qPrintable(caption);
        return false;
    }
    const QString t = inputs_.front();
    inputs_.pop_front();
    // A null QString scripted via answerText(QString()) acts as Cancel and leaves `value`
    // untouched; an empty but non-null string is accepted as empty text.
    if (t.isNull())
        return false;
    value = t;
    return true;
}

DottedDateFormats::DottedDateFormats(Base base) : saved_(formatSettings()) {
    // OverCLocale resets every format to the C locale first; otherwise the three settings below
    // overlay the formats in force.
    if (base == OverCLocale)
        formatSettings() = FormatSettings::fromLocale(QLocale::c());
    formatSettings().setDecimalSeparator(u'.');
    formatSettings().setDateSeparator(u'.');
    formatSettings().setShortDateFormat(QStringLiteral("dd.mm.yyyy"));
}

DottedDateFormats::~DottedDateFormats() {
    formatSettings() = saved_;
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    // The marker makes a missing file differ from any expected bytes, including empty ones.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList rowCells(const GridModel &g, int row) {
    QStringList cells;
    for (int c = 0; c < g.columns(); ++c)
        cells << g.cell(row, c);
    return cells;
}

QString fixturePath(const QString &name) {
    return QStringLiteral(FQ_FIXTURES_DIR "/") + name;
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
    struct rlimit lim {};
    getrlimit(RLIMIT_FSIZE, &lim);
    oldLimit_ = lim.rlim_cur;
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the
    // process.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    lim.rlim_cur = rlim_t(bytes);
    // Only the soft limit changes; the hard limit stays, so the destructor can raise the soft one
    // again.
    setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit() {
    struct rlimit lim {};
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = rlim_t(oldLimit_);
    setrlimit(RLIMIT_FSIZE, &lim);
    std::signal(SIGXFSZ, oldHandler_);
}

LaunchRecorder::LaunchRecorder() {
    platform::setLaunchHookForTest(
        [this](const QString &program, const QString &target, const QStringList &arguments) {
            launches_.push_back({program, target, arguments});
            // Each launch is recorded, not run, and reported to the caller as having succeeded.
            return true;
        });
}

LaunchRecorder::~LaunchRecorder() {
    platform::setLaunchHookForTest({});
}

int runInChild(const std::function<bool()> &body) {
    const pid_t child = ::fork();
    // -1000 marks a failed fork, apart from -signal numbers and exit codes 0 to 255.
    if (child < 0)
        return -1000;
    if (child == 0) {
        bool ok = false;
        try {
            ok = body();
        } catch (const std::exception &e) {
            fprintf(stderr, "child: %s\n", e.what());
        }
        fflush(stderr);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGKILL gives -9; one that exits with 1 gives 1.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

std::optional<bool> runAsOtherUser(unsigned uid, unsigned gid, unsigned mask,
                                   const std::function<bool()> &body) {
    // Only root can switch users, so for anyone else the check cannot run and yields nullopt.
    if (::geteuid() != 0)
        return std::nullopt;
    const int result = runInChild([&] {
        const gid_t groups[] = {gid};
        // Groups go first and the uid last, because once the uid is dropped the process may no
        // longer change its groups.
        if (::setgroups(1, groups) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(3);
        ::umask(mode_t(mask));
        return body();
    });
    // Exit code 3 from a failed switch and a failed fork both read as "could not run", not as the
    // body's false.
    if (result == 3 || result == -1000)
        return std::nullopt;
    return result == 0;
}

UnwritableFolder::UnwritableFolder(const QString &folder) : path_(QFile::encodeName(folder)) {
    struct stat st {};
    if (::stat(path_.constData(), &st) != 0)
        return;
    // Keeps the set-id and sticky bits as well as the permissions, so restore() puts them all
    // back.
    oldMode_ = st.st_mode & 07777;
    // Root ignores write bits, so for root the immutable flag is set instead of a chmod.
    if (::geteuid() != 0) {
        ok_ = ::chmod(path_.constData(), oldMode_ & ~0222) == 0;
        return;
    }
    const int fd = ::open(path_.constData(), O_RDONLY);
    if (fd < 0)
        return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        // If either ioctl fails, ok_ stays false and the folder stays writable.
        immutable_ = ok_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
}

void UnwritableFolder::restore() {
    if (!ok_)
        return;
    // Clearing ok_ first makes a second call, such as the destructor after an explicit restore(),
    // do nothing.
    ok_ = false;
    if (!immutable_) {
        ::chmod(path_.constData(), oldMode_);
        return;
    }
    const int fd = ::open(path_.constData(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        ::close(fd);
}

UnwritableFolder::~UnwritableFolder() {
    restore();
}

int addCells(GridModel &g, std::initializer_list<std::pair<int, const char *>> cells) {
    const int row = g.addRow();
    for (const auto &[col, text] : cells)
        g.setCell(row, col, QString::fromUtf8(text));
    return row;
}

void changeRowsAtRandom(GridModel &g, const std::function<int(int)> &pick,
                        const std::function<void(int)> &add, const std::vector<int> &sortColumns) {
    switch (pick(5)) {
    case 0:
        // pick(rows + 1) includes rows itself, so a row can be added after the last.
        add(pick(g.rows() + 1));
        break;
    case 1:
        g.deleteRow(pick(g.rows()));
        break;
    case 2:
        g.moveRowTo(pick(g.rows()), pick(g.rows()));
        break;
    case 3:
        g.sortByColumn(sortColumns[size_t(pick(int(sortColumns.size())))], pick(2) == 0);
        break;
    default:
        formatSettings().setTimeAMString(formatSettings().timeAMString());
    }
}

namespace {
// Runs `write` in a forked child killed at the first commit step for which
// `killHere` (given the step) says so.
int runKilledWhen(const std::function<bool(int)> &killHere,
                  const std::function<void()> &write) {
    return runInChild([&] {
        // The hook is set inside the child after the fork, so the parent's writer keeps its hooks.
        FileSetWriter::setCommitHookForTest([&](int at) {
            if (killHere(at))
                ::raise(SIGKILL);
        });
        write();
        // A write that ends without reaching the kill makes the child exit with 0.
        return true;
    });
}
} // namespace

int runKilledAtCommitStep(int step, const std::function<void()> &write) {
    return runKilledWhen([step](int at) { return at == step; }, write);
}

int runKilledAtCommitPoint(int point, const std::function<void()> &write) {
    int reached = 0;
    // The calls are counted whatever step number they carry: point 0 kills at the first commit
    // step reached, point 1 at the second.
    return runKilledWhen([&](int) { return reached++ == point; }, write);
}
