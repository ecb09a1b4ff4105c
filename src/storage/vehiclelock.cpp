#include "storage/vehiclelock.h"

#include <QDateTime>

#include "base/formatconversion.h"
#include "base/formatsettings.h"
#include "base/inifile.h"
#include "base/messagetable.h"
#include "base/prompter.h"
#include "storage/recordedformats.h"

namespace {
const QString Connect = QStringLiteral("Connect");
const QString Disconnect = QStringLiteral("Disconnect");
const QString Locked = QStringLiteral("Locked");
const QString UserName = QStringLiteral("UserName");
const QString Date = QStringLiteral("Date");
// The formats the lock's times were written in: those of whoever wrote the
// lock last, who need not be whoever saved the vehicle's files.
const QString LockFormats = QStringLiteral("LockFormats");

std::function<void()> &afterWriteHook() {
    static std::function<void()> hook;
    return hook;
}

QString now() {
    return formatSettings().formatDateTime(QDateTime::currentDateTime());
}
} // namespace

void VehicleLock::setAfterWriteHookForTest(std::function<void()> hook) {
    afterWriteHook() = std::move(hook);
}

VehicleLock::VehicleLock(IniFile &ini, QString userName) : ini_(ini), user_(std::move(userName)) {}

bool VehicleLock::sameUser(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The entries of a lock change go into the file in one rewrite, so another
// user never reads a lock that is half written.
void VehicleLock::writeHolder(bool writeLocked) {
    IniFile::Batch batch(ini_);
    if (writeLocked)
        batch.writeBool(Connect, Locked, true);
    batch.writeString(Connect, UserName, user_);
    batch.writeString(Connect, Date, now());
    FormatRecord::write(batch, formatSettings(), LockFormats);
    batch.commit();
    if (const auto hook = afterWriteHook())
        hook();
}

VehicleLock::Holder VehicleLock::holder(const QString &defaultName) const {
    Holder h{ini_.readString(Connect, UserName, defaultName), ini_.readString(Connect, Date, {})};
    // Read in the formats it was written in: its own record, else (written
    // before locks kept one) the record of the vehicle's files.
    std::optional<FormatSettings> written =
        FormatRecord::read(ini_, formatSettings(), LockFormats).formats;
    if (!written)
        written = RecordedFormats::differing(ini_.fileName());
    // A date edited into something unreadable shows as the present moment.
    const auto when = written.value_or(formatSettings()).parseDateTime(h.date);
    h.date = formatSettings().formatDateTime(when ? *when : QDateTime::currentDateTime());
    return h;
}

bool VehicleLock::heldByMe() const {
    return ini_.readBool(Connect, Locked, false) &&
           sameUser(ini_.readString(Connect, UserName, {}), user_);
}

std::optional<VehicleLock::Holder> VehicleLock::take() {
    if (!ini_.readBool(Connect, Locked, false)) {
        writeHolder(true);
        if (heldByMe())
            return std::nullopt;
    }
    return holder({});
}

bool VehicleLock::saveCheck(const std::function<bool()> &mayWrite) {
    bool allowed = false;
    auto allow = [&] {
        if (!allowed)
            allowed = !mayWrite || mayWrite();
        return allowed;
    };
    if (!ini_.readBool(Connect, Locked, false)) {
        if (!allow())
            return false;
        writeHolder(true);
        if (heldByMe())
            return true;
    } else if (sameUser(ini_.readString(Connect, UserName, QStringLiteral("...")), user_)) {
        return allow();
    }
    if (prompter().question(mes(72)) == Prompter::Yes) {
        if (!allow())
            return false;
        writeHolder(false);
        return true;
    }
    prompter().message(Prompter::Icon::Question, mes(74), Prompter::Ok);
    return false;
}

bool VehicleLock::release() {
    if (!heldByMe())
        return false;
    IniFile::Batch batch(ini_);
    batch.writeBool(Connect, Locked, false);
    batch.writeString(Connect, UserName, {});
    batch.writeString(Connect, Date, {});
    batch.writeString(Disconnect, UserName, user_);
    batch.writeString(Disconnect, Date, now());
    FormatRecord::write(batch, formatSettings(), LockFormats);
    batch.commit();
    return true;
}

QString VehicleLock::warningText(const Holder &h) {
    return mes(113) + h.userName + QStringLiteral(" (") + h.date + QStringLiteral("). ") + mes(71);
}
