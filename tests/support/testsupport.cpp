#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

#include "platform/platform.h"

TempProgramFolder::TempProgramFolder() {
    EXPECT_TRUE(dir_.isValid());
    platform::setProgramFolder(dir_.path());
}

TempProgramFolder::~TempProgramFolder() {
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
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(name);
    f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString &name) const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempProgramFolder::exists(const QString &name) const {
    return QFile::exists(file(name));
}

ScriptedPrompter::ScriptedPrompter() {
    setPrompter(this);
}
ScriptedPrompter::~ScriptedPrompter() {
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
    shown_.push_back({icon, text});
    // A box with only OK needs no script.
    if (buttons == Buttons(Ok))
        return Ok;
    if (answers_.empty()) {
        ADD_FAILURE() << "unscripted question: " << qPrintable(text);
        return mostCautious(buttons);
    }
    const Button b = answers_.front();
    answers_.pop_front();
    EXPECT_TRUE(buttons.testFlag(b)) << "scripted answer not offered for: " << qPrintable(text);
    return b;
}

QString ScriptedPrompter::nextFile(const QString &caption) {
    shown_.push_back({Icon::Question, caption});
    if (files_.empty()) {
        ADD_FAILURE() << "unscripted file dialog: " << qPrintable(caption);
        return {};
    }
    QString f = files_.front();
    files_.pop_front();
    return f;
}

QString ScriptedPrompter::openFileName(const QString &caption, const QString &, const QString &) {
    return nextFile(caption);
}
QString ScriptedPrompter::saveFileName(const QString &caption, const QString &, const QString &) {
    return nextFile(caption);
}
QString ScriptedPrompter::folderName(const QString &caption, const QString &) {
    return nextFile(caption);
}

bool ScriptedPrompter::inputText(const QString &caption, const QString &, QString &value) {
    shown_.push_back({Icon::Question, caption});
    if (inputs_.empty()) {
        ADD_FAILURE() << "unscripted text prompt: " << qPrintable(caption);
        return false;
    }
    const QString t = inputs_.front();
    inputs_.pop_front();
    if (t.isNull())
        return false;
    value = t;
    return true;
}

QString fixturePath(const QString &name) {
    return QStringLiteral(FQ_FIXTURES_DIR "/") + name;
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
    struct rlimit lim {};
    getrlimit(RLIMIT_FSIZE, &lim);
    oldLimit_ = lim.rlim_cur;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    lim.rlim_cur = rlim_t(bytes);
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
            return true;
        });
}

LaunchRecorder::~LaunchRecorder() {
    platform::setLaunchHookForTest({});
}
