#pragma once
// The cooperative lock in a vehicle's settings file: whoever opens or saves a
// vehicle records his user name under [Connect]; whoever opens a vehicle that
// someone recorded gets a warning, and a save asks before taking it over.
// Every step reads and writes the file itself, so other users' writes count.
// The lock's times go in with the record of the formats they were written
// in, and are shown in those in force.
#include <QString>
#include <functional>
#include <optional>

class IniFile;

class VehicleLock {
public:
    struct Holder {
        QString userName;
        QString date; // as shown in the warning
    };

    VehicleLock(IniFile &ini, QString userName);

    // Opening: takes a free lock, or reports who holds it (the current user
    // included). After taking it the entry is read back, so of two users
    // taking a free lock at once the one whose write was lost learns who won.
    std::optional<Holder> take();

    // The first step of a save: true to go on. A free lock is taken, our own
    // is kept, another user's is taken over only after a Yes; a No shows the
    // stop notice and writes nothing. `mayWrite`, when given, is asked once
    // the lock would let the save go on and before the lock is written:
    // false stops the save with nothing written.
    bool saveCheck(const std::function<bool()> &mayWrite = {});

    // Frees the lock when it names the current user; another user's lock is
    // left alone. Returns whether anything was written.
    bool release();

    bool heldByMe() const;

    // The warning shown when opening a held vehicle.
    static QString warningText(const Holder &holder);
    static bool sameUser(const QString &a, const QString &b);

    // Tests stand in for a second user writing between our write and its
    // read-back.
    static void setAfterWriteHookForTest(std::function<void()> hook);

private:
    void writeHolder(bool writeLocked);
    Holder holder(const QString &defaultName) const;

    IniFile &ini_;
    QString user_;
};
