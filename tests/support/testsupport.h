#pragma once
// Shared test helpers: a temporary program folder per test and a scripted
// stand-in for message boxes, questions and file dialogs.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <vector>

#include "base/formatsettings.h"
#include "base/fqexception.h"
#include "base/prompter.h"

class GridModel;

// Points the program folder at a fresh temporary folder for the test's life.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const;                    // with trailing separator
    QString file(const QString &name) const; // path() + name
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;
    bool exists(const QString &name) const;

private:
    QTemporaryDir dir_;
};

// Makes `folder` the process's working folder for its life; the one before
// comes back afterwards.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString &folder);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString before_;
};

// Puts dates read and written as "dd.mm.yyyy", with "." as the date and
// decimal separators, in force for its life, over the C locale's formats or
// over those already in force; the formats before come back afterwards.
class DottedDateFormats {
public:
    enum Base { OverCLocale, OverCurrent };
    explicit DottedDateFormats(Base base = OverCLocale);
    ~DottedDateFormats();
    DottedDateFormats(const DottedDateFormats &) = delete;
    DottedDateFormats &operator=(const DottedDateFormats &) = delete;

private:
    FormatSettings saved_;
};

// The class name and message of the error `body` throws, as the program
// shows it; empty when `body` returns.
template <typename F> QString thrown(F body) {
    try {
        body();
    } catch (const FqException &e) {
        return e.className() + QStringLiteral(": ") + e.message();
    }
    return {};
}

// Answers prompts from a script and records everything shown. Installs itself
// as the prompter in force for its life. An unscripted question fails the test
// and is answered with Cancel (or No, or Ok).
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        Icon icon;
        QString text;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Queue answers in the order the flow will ask.
    ScriptedPrompter &answer(Button b);
    ScriptedPrompter &answerFile(const QString &path); // open/save/folder choosers
    ScriptedPrompter &answerText(const QString &text); // text prompts; empty QString() cancels

    const std::vector<Shown> &shown() const { return shown_; }
    QStringList texts() const;
    bool scriptDone() const { return answers_.empty() && files_.empty() && inputs_.empty(); }
    // The folder each file dialog started in, in order.
    const QStringList &dialogFolders() const { return dialogFolders_; }

    Button message(Icon icon, const QString &text, Buttons buttons, const QString &title) override;
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString folderName(const QString &caption, const QString &folder) override;
    bool inputText(const QString &caption, const QString &label, QString &value) override;

private:
    QString nextFile(const QString &caption, const QString &folder);
    std::deque<Button> answers_;
    std::deque<QString> files_;
    std::deque<QString> inputs_;
    std::vector<Shown> shown_;
    QStringList dialogFolders_;
};

// Readable failure output for Qt texts.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os) {
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}

inline std::ostream &operator<<(std::ostream &os, const QString &s) {
    return os << s.toStdString();
}
inline void PrintTo(const QDate &d, std::ostream *os) {
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("(no date)"));
}

// Records what the program hands to the desktop or starts, for its life,
// instead of launching anything.
class LaunchRecorder {
public:
    struct Launch {
        QString program; // empty for a file or link handed to the desktop
        QString target;
        QStringList arguments;
    };
    LaunchRecorder();
    ~LaunchRecorder();
    LaunchRecorder(const LaunchRecorder &) = delete;
    LaunchRecorder &operator=(const LaunchRecorder &) = delete;
    const std::vector<Launch> &launches() const { return launches_; }

private:
    std::vector<Launch> launches_;
};

// A file's bytes, or "<missing>" when it cannot be read.
QByteArray fileBytes(const QString &path);

// The texts of a grid row, column by column.
QStringList rowCells(const GridModel &g, int row);
// Adds a row with the given cells (column, text) and returns its index.
int addCells(GridModel &g, std::initializer_list<std::pair<int, const char *>> cells);
// One random change that values kept with the rows must follow: a row added
// by `add` (given the row to insert at), a row deleted, a row moved, the rows
// sorted by one of `sortColumns`, or every cell to be read anew after the
// format settings moved. `pick(n)` picks a number below n.
void changeRowsAtRandom(GridModel &g, const std::function<int(int)> &pick,
                        const std::function<void(int)> &add, const std::vector<int> &sortColumns);

// Path of a file in tests/fixtures.
QString fixturePath(const QString &name);

// Limits the size of any file this process writes, for its life, so that a
// write fails part way (the signal such a write raises is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long long oldLimit_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

// Runs `body` in a forked child and waits for it: 0 when the body returned
// true, 1 when it returned false or threw, minus the signal's number when a
// signal ended the child. Failures inside the child show on stderr only.
int runInChild(const std::function<bool()> &body);

// Runs `body` in a forked child as another user (user and group ids as
// given, the umask set), so the kernel checks its file access as it would
// for a second account. Returns whether the child's body returned true;
// nullopt when this process cannot take on another user id (not root), in
// which case the caller skips. The child reports its own failures on stderr.
std::optional<bool> runAsOtherUser(unsigned uid, unsigned gid, unsigned umask,
                                   const std::function<bool()> &body);

// Makes a folder refuse new files for the test's life, also for root (an
// unmounted share or a permission change): by its rights when not root,
// else by the immutable attribute. ok() is false where neither is possible.
// Given a file, the same makes that file read-only: it can be neither
// written nor replaced.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString &folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;
    bool ok() const { return ok_; }
    void restore();

private:
    QByteArray path_;
    bool ok_ = false;
    bool immutable_ = false;
    unsigned oldMode_ = 0;
};

// Runs `write` in a forked child that the set writer's commit hook kills at
// `step` (see FileSetWriter::setCommitHookForTest); as runInChild, so -SIGKILL
// when the kill came.
int runKilledAtCommitStep(int step, const std::function<void()> &write);
// The same for a write of several sets, one commit after another: killed at
// its `point`th commit step counted over all its commits from 0; the child
// ends normally (0) when the write has no more steps than that.
int runKilledAtCommitPoint(int point, const std::function<void()> &write);
