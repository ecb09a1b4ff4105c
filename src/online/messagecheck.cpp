#include "online/messagecheck.h"

#include "base/applogs.h"
#include "base/handlertrace.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "grid/gridmodel.h"
#include "platform/filereading.h"
#include "platform/filewriting.h"
#include "platform/platform.h"
#include "storage/gridtextfile.h"
#include "vehicle/messagecolumns.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

bool programFileExists(const char *name) {
    return QFileInfo(platform::programFile(QLatin1String(name))).isFile();
}

QString line(const QStringList &lines, int n) {
    return n < lines.size() ? lines[n] : QString();
}

int counterValue(const QString &text) {
    const std::optional<int> n = messageNumber(text);
    if (!n)
        throw EConvertError(QStringLiteral("'%1' is not a valid message number").arg(text.left(40)));
    return *n;
}

// Lines 0 to 7 as the file holds them (CR LF after each line).
QByteArray linesBytes(const QStringList &lines) {
    QByteArray bytes;
    for (int i = 0; i < 8; ++i)
        bytes += textcodec::toWindows1252(line(lines, i)) + "\r\n";
    return bytes;
}

// What a command's signature covers: the message number and the addressee
// ahead of lines 0 to 7, so that a signed command counts only in the file
// it was signed for. The first line ends in a bare LF, which no line of the
// lines-only form (every line ended by CR LF, none with a break of its own)
// can, so no signature of that form verifies as this one.
QByteArray signedBytes(const QStringList &lines, int number, const QString &addressee) {
    return "#" + QByteArray::number(number) + ' ' + textcodec::toWindows1252(addressee) + '\n' +
           linesBytes(lines);
}

struct PkeyFree {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct MdFree {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

} // namespace

std::optional<int> messageNumber(const QString &text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    bool ok = digits.match(text).hasMatch();
    const qlonglong n = ok ? text.toLongLong(&ok) : -1;
    if (!ok || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n);
}

void AdminModeTest() {
    SettingsIni &ini = settingsIni();
    const bool admin =
        ini.readString(Key::UserType) == QLatin1String("Admin") &&
        ini.readString(Key::UserID, QStringLiteral("qWtz47pLr09vXc")) ==
            ini.readString(Key::Online::AdminCode) &&
        programFileExists("admin.ini") && programFileExists("admin.dat");
    ini.writeString(Key::UserMode, admin ? QStringLiteral("Admin") : QStringLiteral("User"));
}

void EnsureUserID(const std::function<QDateTime()> &clock) {
    SettingsIni &ini = settingsIni();
    if (ini.valueExists(Key::UserID.sectionName(), Key::UserID.keyName()))
        return;
    const QDateTime now = clock();
    const QDate d = now.date();
    const QTime t = now.time();
    QString id;
    for (const int part : {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()})
        id += QString::number(part);
    ini.writeString(Key::UserID, id);
}

QStringList messageLines(const QByteArray &bytes) {
    QStringList lines = textcodec::splitLines(textcodec::decode(bytes));
    for (QString &l : lines)
        l.truncate(online::MaxMessageLine);
    return lines;
}

namespace {
bool signatureVerifies(const QStringList &lines, const QByteArray &data) {
    const QByteArray key =
        QByteArray::fromBase64(settingsIni().readString(Key::Online::MessagePublicKey).toLatin1());
    const QByteArray signature = QByteArray::fromBase64(line(lines, 8).trimmed().toLatin1());
    if (key.size() != 32 || signature.size() != 64)
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(key.constData()), 32));
    std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
    if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size())) == 1;
}
} // namespace

CommandSignature commandSignature(const QStringList &lines, int number, const QString &addressee) {
    // Message numbers start at 1; 0 is what a copy not yet numbered is signed for.
    if (number >= 1 && signatureVerifies(lines, signedBytes(lines, number, addressee)))
        return CommandSignature::Valid;
    // The older form signed lines 0 to 7 alone: it may be replayed under
    // any number, so it is told apart only to be named in the log.
    if (signatureVerifies(lines, linesBytes(lines)))
        return CommandSignature::WithoutNumber;
    return CommandSignature::None;
}

bool canSignCommands() {
    try {
        signCommand({}, 0);
        return true;
    } catch (const FqException &) {
        return false;
    }
}

QString signCommand(const QStringList &lines, int number) {
    const QString path = settingsIni().readString(Key::Online::MessagePrivateKeyFile);
    const auto noKey = [&] {
        return FqException(QStringLiteral("No private key to sign the command with"),
                           QStringLiteral("EAbort"));
    };
    if (path.isEmpty())
        throw noKey();
    const platform::FileRead read = platform::readRegularFile(path, 64 * 1024);
    if (!read.ok())
        throw noKey();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(read.bytes.constData(), int(read.bytes.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
    if (!pkey || EVP_PKEY_id(pkey.get()) != EVP_PKEY_ED25519 || !ctx ||
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        throw noKey();
    const QByteArray data = signedBytes(lines, number, line(lines, 4));
    unsigned char signature[64];
    size_t length = sizeof signature;
    if (EVP_DigestSign(ctx.get(), signature, &length,
                       reinterpret_cast<const unsigned char *>(data.constData()),
                       size_t(data.size())) != 1)
        throw noKey();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(signature), int(length)).toBase64());
}

namespace {

// One check: the rules, the counter and every new message file, each step a
// status line of the window.
class MessageCheck {
public:
    MessageCheck(GridModel &grid, const MessageCheckUi &ui) : grid_(grid), ui_(ui) {}

    void run() {
        ui_.stopTimer();
        ui_.status(-1);
        AdminModeTest();
        EnsureUserID();
        if (QFileInfo(store_).isFile())
            LoadGridFromTextFile(grid_, store_);

        // Cancel ends the check after the message in hand: no transfer is cut.
        DownloadSpecFile(88, ui_.status);
        base_ = OpenSpecFileIni().readString(QStringLiteral("mailftp"), QStringLiteral("MailDir"),
                                             QStringLiteral("/")) +
                QStringLiteral("fendelquist/message/");
        policy_ = netPolicy();
        admin_ = ini_.readString(Key::UserMode, QString()) == QLatin1String("Admin");

        ui_.status(89);
        applyRules(fetch(QStringLiteral("mesrule.txt")));
        ui_.status(90);
        const QString counter = line(fetch(QStringLiteral("mesid.txt")), 0).trimmed();
        if (!counter.isEmpty())
            fetchUpTo(counterValue(counter));
        ui_.status(93);
    }

private:
    QStringList fetch(const QString &name) const {
        return messageLines(httpGet(base_ + name, online::MaxMessageFileBytes, policy_));
    }

    // Lines 0 to 3 of the rule file switch sending and the composer's
    // addressees; the administrator has them all.
    void applyRules(const QStringList &rules) {
        const SettingKey *codes[] = {&Key::Online::RuleSending, &Key::Online::RuleDeveloper,
                                     &Key::Online::RuleOneUser, &Key::Online::RuleAllUsers};
        for (int i = 0; i < 4; ++i) {
            const bool on = admin_ || line(rules, i) == ini_.readString(*codes[i]);
            if (i == 0)
                ui_.setSending(on);
            else
                ui_.setRecipient(i == 1 ? 1 : i == 2 ? 2 : 3, on);
        }
        if (programFileExists(online::BlockMarkerName))
            ui_.setSending(false);
    }

    // The messages after the last one seen, up to `newest`, at most the
    // settings' number a check.
    void fetchUpTo(int newest) {
        const int last = ini_.readInteger(Key::LastAdminMesID);
        if (last >= newest)
            return;
        const int most = std::max(1, ini_.readInteger(Key::Online::MaxMessagesPerCheck));
        const int until = int(std::min<qint64>(newest, qint64(last) + most));
        const QString userId = ini_.readString(Key::UserID);
        // The rows reach the grid only with the store and the last number,
        // so a check that fails part-way leaves none behind for the next
        // one to add again.
        std::vector<QStringList> added;
        int done = last;
        for (int n = last + 1; n <= until; ++n) {
            ui_.status(91);
            const QStringList m = fetch(QString::number(n) + QStringLiteral(".txt"));
            const QString to = line(m, 4);
            const bool mine = to == userId && !userId.isEmpty();
            if (to == QLatin1String(online::AllUsersCode) || mine ||
                (to == QLatin1String(online::DeveloperCode) && admin_))
                added.push_back(messageRow(m));
            const QString command = line(m, 7);
            if (mine && (command == QLatin1String(online::BlockCommand) ||
                         command == QLatin1String(online::ReleaseCommand)))
                obey(m, n, userId);
            done = n;
            if (ui_.cancel && ui_.cancel->load())
                break;
        }
        store(added, done);
    }

    static QStringList messageRow(const QStringList &m) {
        QStringList row(MessageCol::Count);
        row[MessageCol::Icon] = QStringLiteral("0");
        row[MessageCol::Date] = line(m, 0);
        row[MessageCol::From] = line(m, 1);
        row[MessageCol::To] = line(m, 3);
        row[MessageCol::Subject] = line(m, 5);
        row[MessageCol::Message] = line(m, 6);
        row[MessageCol::UserID] = line(m, 2);
        return row;
    }

    // A block or release command addressed to this installation, obeyed
    // only when signed for this message number and addressee.
    void obey(const QStringList &m, int n, const QString &userId) {
        const CommandSignature signature = commandSignature(m, n, userId);
        if (signature != CommandSignature::Valid) {
            appLogs().appendApplog(
                signature == CommandSignature::WithoutNumber
                    ? QStringLiteral("Message %1: a command signed without its number "
                                     "and addressee was ignored")
                          .arg(n)
                    : QStringLiteral("Message %1: a command not signed for this "
                                     "number and addressee was ignored")
                          .arg(n));
            return;
        }
        const QString marker = platform::programFile(QLatin1String(online::BlockMarkerName));
        if (line(m, 7) != QLatin1String(online::BlockCommand)) {
            ui_.setSending(true);
            QFile::remove(marker);
            return;
        }
        prompter().message(Prompter::Icon::Warning, mes(81), Prompter::Ok);
        ui_.setSending(false);
        const QString reason = platform::replaceFile(marker, QByteArray());
        if (!reason.isEmpty())
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(marker, reason));
        ui_.status(92);
        httpGetToFile(base_ + QLatin1String(online::BlockMarkerName), marker,
                      online::MaxMessageFileBytes, policy_);
    }

    // The store first: a number moved past messages the store lacks would
    // lose them for good.
    void store(const std::vector<QStringList> &added, int done) {
        const int rowsBefore = grid_.rows();
        grid_.appendRows(added);
        try {
            SaveGridToTextFile(grid_, store_);
        } catch (...) {
            while (grid_.rows() > rowsBefore)
                grid_.deleteRow(grid_.rows() - 1);
            throw;
        }
        ini_.writeInteger(Key::LastAdminMesID, done);
        if (!added.empty() && ini_.readBool(Key::NewMessageNotification))
            prompter().message(Prompter::Icon::Information, mes(76), Prompter::Ok);
    }

    GridModel &grid_;
    const MessageCheckUi &ui_;
    SettingsIni &ini_ = settingsIni();
    const QString store_ = platform::programFile(QLatin1String(online::MessageStoreName));
    QString base_;
    NetPolicy policy_;
    bool admin_ = false;
};

} // namespace

bool CheckMessages(GridModel &messages, const MessageCheckUi &ui) {
    try {
        MessageCheck(messages, ui).run();
        return true;
    } catch (const FqException &) {
        const std::exception_ptr failure = std::current_exception();
        if (settingsIni().readBool(Key::CheckAdminMes)) {
            settingsIni().writeBool(Key::CheckAdminMes, false);
            prompter().error(mes(85));
        }
        ui.stopTimer();
        HandlerTrace(
            QString(), [failure] { std::rethrow_exception(failure); }, TraceForm::ExceptionOnly);
        return false;
    }
}
