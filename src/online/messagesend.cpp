/*
 * Builds an outgoing message's lines and uploads them by FTP. SendMessage first writes the local
 * file with number 0. It then needs the spec file, an FTP session, the remote counter and a free
 * number above that counter. A command message is rewritten for the chosen number so that its
 * signature covers it. The message file is put before the counter, and both local files are
 * removed only after both uploads succeed. Every return goes through finish, which posts status
 * 103 and quits the session.
 */
#include "online/messagesend.h"

#include "base/formatsettings.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "online/messagecheck.h"
#include "platform/filereading.h"
#include "platform/filewriting.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

QStringList outgoingLines(const OutgoingMessage &m, int number) {
    auto one = [](const QString &text) { return textcodec::oneLine(text); };
    QStringList lines{formatSettings().formatDate(m.date), one(m.from), one(m.userId),
                      one(m.toName), one(m.toCode), one(m.subject), one(m.text)};
    if (!m.command.isEmpty()) {
        lines << m.command;
        lines << signCommand(lines, number);
    }
    return lines;
}

QString remoteMessagePath(const QString &hostDir, const QString &name) {
    return hostDir + QStringLiteral("/fendelquist/message/") + name;
}

namespace {
std::optional<int> counterOf(const QByteArray &bytes) {
    const std::optional<int> n = messageNumber(messageLines(bytes).value(0).trimmed());
    // The next number must fit as well.
    return n && *n < std::numeric_limits<int>::max() - online::MaxNumberTries ? n : std::nullopt;
}
} // namespace

SendOutcome SendMessage(const OutgoingMessage &message, const online::StatusSink &status,
                        const CancelFlag *cancel) {
    const QString local = platform::programFile(QLatin1String(online::NewMessageName));
    const QString counterFile = platform::programFile(QLatin1String(online::CounterName));
    const auto writeLocal = [&](int number) {
        QByteArray bytes;
        for (const QString &l : outgoingLines(message, number))
            bytes += textcodec::toWindows1252(l) + "\r\n";
        if (const QString reason = platform::replaceFile(local, bytes); !reason.isEmpty())
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(local, reason));
    };
    // The file is written before any network step, so a failed send leaves the message on disk.
    // Number 0 signs a command for no real message number.
    writeLocal(0);

    SendOutcome outcome;
    std::unique_ptr<FtpSession> ftp;
    auto finish = [&] {
        status(103);
        if (ftp)
            ftp->quit();
        return outcome;
    };
    if (!QFileInfo(platform::programFile(QLatin1String(online::SpecFileName))).isFile()) {
        outcome.kind = SendOutcome::NoSpecFile;
        return finish();
    }
    status(98);
    try {
        ftp = SetupSpecFtpClient(QStringLiteral("mailftp"), 99, status, cancel);
    } catch (...) {
        status(103); // the status line ends as after every other failure
        throw;
    }
    if (!ftp->connected()) {
        outcome.error = ftp->lastError();
        return finish();
    }
    const QString hostDir =
        OpenSpecFileIni().readString(QStringLiteral("mailftp"), QStringLiteral("HostDir"),
                                     QStringLiteral("/"));
    status(90);
    // Any leftover copy of the counter is dropped before the download.
    QFile::remove(counterFile);
    if (!ftp->get(remoteMessagePath(hostDir, QLatin1String(online::CounterName)), counterFile,
                  1024)) {
        outcome.kind = SendOutcome::NoCounter;
        return finish();
    }
    settingsIni().writeBool(Key::FtpTest, true);
    const platform::FileRead read = platform::readRegularFile(counterFile, 1024);
    const std::optional<int> counter = read.ok() ? counterOf(read.bytes) : std::nullopt;
    if (!counter) {
        // finish runs before the throw, so the status still ends with 103 and the session quits.
        finish();
        throw EConvertError(QStringLiteral("The message counter is no number"));
    }
    // The message goes first, under a number nobody has taken yet; the
    // counter follows, so it never names a missing file.
    int n = *counter + 1;
    // A size of 0 or more means the file exists, so n moves on; a size of -1 stops the loop. With
    // counter 41, 42.txt taken and 43.txt absent, tries 1 moves n to 43, tries 2 finds no 43.txt,
    // and n stays 43. At most four numbers beyond the first are passed over.
    for (int tries = 1; tries < online::MaxNumberTries &&
                        ftp->size(remoteMessagePath(hostDir, QString::number(n) + ".txt")) >= 0;
         ++tries)
        ++n;
    // A command is signed for the number it goes out under.
    if (!message.command.isEmpty()) {
        try {
            // Rewriting the file re-signs the command for n, the number it will be uploaded under.
            writeLocal(n);
        } catch (...) {
            finish();
            throw;
        }
    }
    status(106);
    if (!ftp->put(local, remoteMessagePath(hostDir, QString::number(n) + ".txt"), 64 * 1024)) {
        outcome.error = ftp->lastError();
        return finish();
    }
    // The local counter takes the new number only after the message file is on the server.
    if (const QString reason = platform::replaceFile(counterFile, QByteArray::number(n) + "\r\n");
        !reason.isEmpty()) {
        outcome.error = QStringLiteral("Cannot write file \"%1\". %2").arg(counterFile, reason);
        return finish();
    }
    status(105);
    if (!ftp->put(counterFile, remoteMessagePath(hostDir, QLatin1String(online::CounterName)), 1024)) {
        outcome.error = ftp->lastError();
        return finish();
    }
    QFile::remove(counterFile);
    QFile::remove(local);
    outcome.kind = SendOutcome::Sent;
    outcome.number = n;
    return finish();
}
