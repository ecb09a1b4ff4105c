/*
 * Holds the numbered message texts shown by the program in one process-wide table, which starts
 * from built-in English lines. A message file replaces those lines by position and is padded with
 * the built-in ones where it is shorter. mes(n) reads from that table. startupLanguage and
 * setLanguageFile choose the language and message file from the settings, then load the message
 * file into the table.
 */
#include "base/messagetable.h"

#include "base/fqexception.h"
#include "base/language.h"
#include "base/prompter.h"
#include "base/settingsini.h"
#include "base/textcodec.h"
#include "platform/filereading.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A message file is a few kilobytes; anything far larger is not one.
constexpr qint64 MaxMessageFileSize = 4 * 1024 * 1024;

// Starts with BuiltInLines empty texts and fills the known positions. Positions not set here, such
// as 4, 8, 9, 37, 38, 49, 73, 83 and 84, stay empty. Every index used must be below BuiltInLines.
QStringList makeBuiltIn() {
    QStringList t(MessageTable::BuiltInLines);
    t[0] = "Save changes?";
    t[1] = "Are you sure?";
    t[2] = "File not found!";
    t[3] = "Incorrect data entered! It seems that the last odometer value is bigger than the "
           "current one. Please check, correct and try again.";
    t[5] = "First you need to have a saved file! Please open an existing or create a new file "
           "and try again.";
    t[6] = "File is out of the specified folder!";
    t[7] = "Name has been added to ";
    t[10] = "New settings will come into force after application restart";
    t[11] = "Fuel consumption = ";
    t[12] = "Fuel cost = ";
    t[13] = "It is highly recommended to perform a saving. Would you like to do it now?";
    t[14] = "Instruction: Pell-worth fuel database can be found in the DBASE folder.";
    t[15] = "distance:";
    t[16] = "fuel quantity:";
    t[17] = "cost:";
    t[18] = "As this recurring task has been completed, a new entry will automatically be "
            "created and opened containing the updated reminder information. Please check this "
            "and correct if needed.";
    t[19] = "Due Odometer value is missing! Please correct.";
    t[20] = "Odometer Frequency is missing! Please correct.";
    t[21] = "There is no correct recurring specification! Please correct.";
    t[22] = "Maintenance cost = ";
    t[23] = "Instruction: Pell-worth maintenance database can be found in the SERVICE folder. "
            "Only basic information will be imported! Recurring details needs to be updated "
            "manually.";
    t[24] = "Instruction: Pell-worth maintenance database can be found in the COST folder. Only "
            "basic information will be imported! Recurring details needs to be updated "
            "manually.";
    t[25] = "TOTAL";
    t[26] = "unit cost:";
    t[27] = "Backup ready";
    t[28] = "Decimal Setting";
    t[29] = "Set Decimal for Average";
    t[30] = "Set Decimal for Cost";
    t[31] = "Set Decimal for Unit Price";
    t[32] = "Set Decimal for Total Price";
    t[33] = "Set Decimal for Quantity";
    t[34] = "New Fuel Type Item";
    t[35] = "Please type the new item in";
    t[36] = "New Fuel Station Item";
    t[39] = "New Task Type Item";
    t[40] = "New Task Name Item";
    t[41] = "Add or Edit Parts";
    t[42] = "Existing file! Would you like to overwrite?";
    t[43] = "Check for Updates Routine Failed!";
    t[44] = "Unable to connect to the Internet, make sure you are connected!";
    t[45] = "Reference file can not be found!";
    t[46] = "There is no new version available at this time";
    t[47] = "The latest version is ";
    t[48] = "which seems to be different than you are using! Would you like to open the website "
            "for download?";
    t[50] = "No directory found!";
    t[51] = "New Trip TypeItem";
    t[52] = "New Driver Name";
    t[53] = "It seems that you are using this application regularly and probably had enough time "
            "to know it in detail. Would you like to give any feedback to the developer about "
            "this application?";
    t[54] = "Part cost = ";
    t[55] = "Payment cost =";
    t[56] = "New Tire Maker";
    t[57] = "New Tire Model";
    t[58] = "New Tire Location";
    t[59] = "New Tire Operation";
    t[60] = "New Payment Group";
    t[61] = "Odometer value seems to be incorrect! Please be sure that you have entered a "
            "correct odometer and date value !";
    t[62] = "Before closing this record, be sure that you have entered the correct date and "
            "odometer values above!";
    t[63] = "Password login has been set!";
    t[64] = "Password login has not been set!";
    t[65] = "Please select another password!";
    t[66] = "Oil changing interval expired!";
    t[67] = "Cam belt changing interval expired!";
    t[68] = "MOT test interval expired!";
    t[69] = "Assurance expired!";
    t[70] = "Missing or incorrect data!";
    // English texts for the lines that otherwise come only with a message
    // file, so that no box or status text is ever blank.
    t[71] = "This vehicle is open by the user named above. Changes saved by either of you may "
            "overwrite the other's.";
    t[72] = "This vehicle is locked by another user. Would you like to take over the lock and "
            "save?";
    t[74] = "The operation has been stopped.";
    t[75] = "More than one refuelling has been recorded for this day.";
    t[76] = "New messages have arrived.";
    t[77] = "The server specification file could not be downloaded. The operation has been "
            "stopped.";
    t[78] = "The message rule file could not be downloaded.";
    t[79] = "The message counter file could not be downloaded.";
    t[80] = "A required field is empty or a required value is missing.";
    t[81] = "You are no longer allowed to send messages.";
    t[82] = "A report settings file of this name already exists. Would you like to overwrite it?";
    t[85] = "The automatic message check failed and has been switched off.";
    t[86] = "The update program is missing.";
    t[87] = "Would you like to upload this vehicle's data to the online database?";
    t[88] = "Downloading the server specification file...";
    t[89] = "Downloading the message rules...";
    t[90] = "Downloading the message counter...";
    t[91] = "Downloading a message...";
    t[92] = "Downloading the sending rules...";
    t[93] = "Message check finished.";
    t[94] = "Downloading the server specification file...";
    t[95] = "Downloading the online database...";
    t[96] = "Downloading the server specification file...";
    t[97] = "Downloading the online database...";
    t[98] = "Connecting to the FTP server...";
    t[99] = "Setting up the FTP session...";
    t[100] = "Sending the online database...";
    t[101] = "Downloading the server specification file again...";
    t[102] = "Downloading the online database again...";
    t[103] = "Closing the FTP session...";
    t[104] = "Upload finished.";
    t[105] = "Processing the message counter...";
    t[106] = "Sending the message...";
    t[107] = "Online database loaded.";
    // Lines of the vehicle files on a shared folder; the file names or the
    // folder concerned follow the text on lines of their own.
    t[108] = "Another user has saved changes to this vehicle since you opened or last saved it. "
             "Would you like to replace the other user's saved changes with yours?";
    t[109] = "Vehicle files must lie in the network folder:";
    t[110] = "The vehicle's folder cannot be written. This copy lies outside the network folder "
             "and will not be shared with other users.";
    t[111] = "The last line of this file does not end with a line break and may have been cut "
             "short:";
    t[112] = "The drivers shown here were saved with this copy:";
    // The lock warning's lead into the holder's name (line 70 is the
    // indicator dialog's refusal).
    t[113] = "This vehicle is open elsewhere: ";
    t[114] = "The driver changes were not written into the driver database, which may not be "
             "written from this account:";
    t[115] = "The driver changes were not written into the driver database, whose folder is "
             "missing:";
    t[116] = "The driver changes were not written into the driver database, whose lock file "
             "cannot be used:";
    return t;
}

} // namespace

const QStringList &MessageTable::builtIn() {
    // Built once, on the first call. Every table and every reset copies from this list.
    static const QStringList lines = makeBuiltIn();
    return lines;
}

// Starting from the built-in lines lets mes() give English text before any message file is loaded.
MessageTable::MessageTable() : lines_(builtIn()) {}

void MessageTable::resetToBuiltIn() {
    lines_ = builtIn();
    // Clearing the name marks the table as holding no file's texts.
    fileName_.clear();
}

bool MessageTable::load(const QString &path, QString *error) {
    const platform::FileRead read = platform::readRegularFile(path, MaxMessageFileSize);
    if (!read.ok()) {
        if (error)
            *error = read.status == platform::FileRead::TooLarge
                         ? QStringLiteral("\"%1\" is too large to be a message file").arg(path)
                         : read.message(path);
        return false;
    }
    // Line n of the file becomes message n, even when that line is blank. A file longer than the
    // built-in list keeps its extra lines.
    QStringList lines = textcodec::splitLines(textcodec::decode(read.bytes));
    const QStringList &builtInLines = builtIn();
    // A file of 50 lines, for example, takes its messages from 50 onward from the built-in list.
    // This keeps every built-in position filled.
    for (qsizetype n = lines.size(); n < builtInLines.size(); ++n)
        lines.append(builtInLines.at(n));
    // The table and its file name change only after a successful read. A failed load leaves both
    // as they were.
    lines_ = std::move(lines);
    fileName_ = path;
    return true;
}

MessageTable &messageTable() {
    // One table for the whole process, created on first use and shared by every caller of mes().
    static MessageTable table;
    return table;
}

QString mes(int n) {
    return messageTable().line(n);
}

QString languageFolder() {
    return platform::programFile(QStringLiteral("language"));
}

// The language is chosen whether or not the message file loads. If the load fails, the table keeps
// what it held, messageFile stays empty and the reason is put into `error`.
LanguageChoice startupLanguage(QString *error) {
    SettingsIni &ini = settingsIni();
    const QString folder = languageFolder();
    LanguageChoice choice;
    choice.language = chooseLanguage(ini.readString(Key::Language), folder);
    // Start-up passes fallback true, so a missing named file is replaced by "English.mes" when
    // that file is present.
    const QString file = chooseMessageFile(ini.readString(Key::LanguageMes), folder, true);
    if (!file.isEmpty() && messageTable().load(file, error))
        choice.messageFile = file;
    return choice;
}

LanguageChoice setLanguageFile(const QString &chosenPath) {
    SettingsIni &ini = settingsIni();
    const QString name = QFileInfo(chosenPath).fileName();
    // A chosen path that is not a file leaves the Language setting unchanged. The read-back below
    // then chooses from the earlier setting.
    if (QFileInfo(chosenPath).isFile())
        ini.writeString(Key::Language, name);
    // The message file name is derived by swapping the last four characters for ".mes", so
    // "Deutsch.lng" gives "Deutsch.mes". This setting is written even when the language file was
    // not.
    ini.writeString(Key::LanguageMes,
                    name.chopped(qMin<qsizetype>(4, name.size())) + QStringLiteral(".mes"));
    const QString folder = languageFolder();
    LanguageChoice choice;
    choice.language = chooseLanguage(ini.readString(Key::Language), folder);
    // With no fallback, a missing ".mes" file leaves the table as it was and messageFile empty.
    const QString file = chooseMessageFile(ini.readString(Key::LanguageMes), folder, false);
    if (!file.isEmpty()) {
        QString error;
        // The settings are already written when this throws, so they keep the new names even
        // though the table does not change.
        if (!messageTable().load(file, &error))
            throw EFOpenError(error);
        choice.messageFile = file;
    }
    return choice;
}

std::optional<LanguageChoice> setLanguageFromDialog() {
    const QString path = prompter().openFileName(QStringLiteral("Set Language"), languageFolder(),
                                                 QStringLiteral("Language file (*.lng)"));
    // An empty path from the dialog is treated as a cancel: nothing is written and no choice is
    // returned.
    if (path.isEmpty())
        return std::nullopt;
    return setLanguageFile(path);
}
