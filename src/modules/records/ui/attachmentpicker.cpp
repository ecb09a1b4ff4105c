/*
 * Puts dialogs around the attachment path rules: picking turns a chosen file into a stored entry,
 * and opening resolves an entry, checks that the file exists, and asks before starting a program.
 */
#include "modules/records/ui/attachmentpicker.h"

#include <QFileInfo>

#include "base/messagetable.h"
#include "base/prompter.h"
#include "modules/records/attachments.h"
#include "platform/platform.h"
#include "storage/vehiclefileset.h"

std::optional<QString> pickAttachment() {
    const QString picked =
        prompter().openFileName(QStringLiteral("Attachment"), networkFolder(), QStringLiteral("*"));
    // A cancelled dialog returns nullopt with no message.
    if (picked.isEmpty())
        return std::nullopt;
    const auto entry = attachmentEntry(picked);
    // A file outside the folder is reported here; nullopt still goes back, so the caller stores
    // nothing.
    if (!entry)
        prompter().error(mes(6));
    return entry;
}

bool attachmentExists(const QString &stored) {
    const auto file = attachmentFile(stored);
    // A directory under the folder resolves but is no file, so it counts as missing.
    return file && QFileInfo(*file).isFile();
}

void openAttachment(const QString &stored) {
    if (stored.isEmpty())
        return;
    const auto file = attachmentFile(stored);
    if (!file) {
        // An absolute path or one that climbs out of the folder is refused:
        // a vehicle file from elsewhere must not open what it likes.
        prompter().error(mes(6));
        return;
    }
    const QFileInfo info(*file);
    // This check follows the folder test, so a missing file inside the folder gets the other
    // message.
    if (!info.isFile()) {
        prompter().error(mes(2));
        return;
    }
    // Only a Yes answer goes on; any other answer returns without opening.
    if (startsAProgram(info) &&
        prompter().question(QStringLiteral("This attachment can start a program:\n%1\n\n"
                                           "Open it anyway?")
                                .arg(*file)) != Prompter::Yes)
        return;
    platform::openWithDesktop(*file);
}
