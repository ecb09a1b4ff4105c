#pragma once
// What the settings dialog shows and stores: its fields loaded from the main
// settings file with the dialog's own defaults, the checks that every field
// must pass before anything is written, the one rewrite of the file that OK
// makes, and the small computations of its pages (the health-index weight
// sum, the odometer accuracy calculator, the masked view of the file).
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "base/formatsettings.h"

class SettingsIni;
class Workspace;

struct SettingsDialogFields {
    static constexpr int CheckBoxCount = 20;
    std::array<bool, CheckBoxCount> ch{}; // ch1 .. ch20
    int calcMethod = 0;                   // item index of "Fuel consumption method"
    QString distance, quantity, currency; // written only when not empty
    QString daterem, odorem;              // integers, written only when not empty
    FormatSettings::Overrides ds;         // ds1 .. ds9: the nine locale overrides
    QString accuracy;                     // odometer offset, a number
    QString username, userid;             // the user ID is shown only
    std::array<QString, 7> edt;           // edt1 .. edt7: health-index weights and limits
    QString edt9, edt10;                  // indicator limits
};

namespace settingsdialog {

// The names the dialog gives the nine locale overrides, in their order.
extern const char *const localeCaptions[FormatSettings::OverrideCount];
// The names of the other fields write() reads as numbers: a refusal's
// message starts with the name of its field and ": ".
extern const char *const healthCaptions[7]; // edt1 .. edt7
inline constexpr const char *dateBeforeCaption = "Early reminder - Date";
inline constexpr const char *odometerBeforeCaption = "Early reminder - Odometer";
inline constexpr const char *accuracyCaption = "Odometer offset";
inline constexpr const char *greenLimitCaption = "Indicator yellow limit (%)";
inline constexpr const char *yellowLimitCaption = "Indicator red limit (%)";

// The fields as the dialog shows them on opening; `formats` are those in force.
SettingsDialogFields load(const SettingsIni &ini, const FormatSettings &formats);

// The sum of the five weights edt1 .. edt5 as its shortest text, or nothing
// while one of them is no number.
std::optional<QString> weightSum(const SettingsDialogFields &f, const FormatSettings &formats);
// The only sum that is shown green.
inline bool weightSumIsComplete(const QString &sum) {
    return sum == QLatin1String("100");
}

// O = A / T with two decimals. Throws EConvertError for a text that is no
// number and EZeroDivide (EInvalidOp for 0 / 0) when T is zero.
QString odometerAccuracy(const QString &a, const QString &t, const FormatSettings &formats);

// The settings file's text with the stored passwords replaced by asterisks.
QString maskedIniText(const QString &text);

// Checks every field (numbers read under `current`, the formats the dialog
// was shown with) and then writes every key of the dialog in one rewrite of
// the file, deleting the network folder keys when network mode is off.
// Throws EConvertError naming the field when one is refused; the file is then
// untouched. `beforeWriting`, when given, runs with the formats to come once
// every field passed and before the first key is written (what it throws
// stops the write). Returns the formats to put in force.
FormatSettings write(SettingsIni &ini, const SettingsDialogFields &f, const FormatSettings &current,
                     const std::function<void(const FormatSettings &next)> &beforeWriting = {});

// Before the formats in force change from `before` to `next`: the settings
// file records `before` as the formats of files without a record unless it
// records some already, and every such file that is open (the vehicle's,
// the drivers, the document and comparison tables) records the formats it
// reads in, so that it reads right whether or not it is written again.
// Throws FqException when a record cannot be written.
void recordFormatsBeforeChange(const Workspace &ws, const FormatSettings &before,
                               const FormatSettings &next);

// Throws EConvertError naming the first cell of what is open that cannot be
// carried over from `before` to `next` (see carryValueText): the user mends
// it before the formats change.
void refuseCellsNotCarried(const Workspace &ws, const FormatSettings &before,
                           const FormatSettings &next);

// Carries what is open over from `before` to `after`, the formats that OK
// put in force: every date, time and number cell of the open vehicle's
// grids (the drivers among them) and its figures, rewritten as `after`
// writes them (a cell that does not read stays as it is). Returns the number
// of texts rewritten.
int convertOpenRecords(Workspace &ws, const FormatSettings &before, const FormatSettings &after);

} // namespace settingsdialog
