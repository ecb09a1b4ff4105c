/*
 * Backs the settings dialog without widgets. load() turns the settings file into field texts, and
 * write() checks every field before it stages any key in one batch, which it commits at the end.
 * Numbers are read under the formats the dialog was shown with and stored under the formats to
 * come. Around a change of formats, refuseCellsNotCarried and recordFormatsBeforeChange take the
 * formats before and after, and convertOpenRecords rewrites open values once the new ones apply.
 */
#include "app/settingsdialogmodel.h"

#include <QFileInfo>
#include <cmath>
#include <functional>
#include <limits>

#include "base/fqexception.h"
#include "base/settingsini.h"
#include "base/textconvert.h"
#include "base/typedsum.h"
#include "base/unrecordedformats.h"
#include "modules/upkeep/documenttable.h"
#include "reports/comparison.h"
#include "reports/indicators.h"
#include "storage/driverdatabase.h"
#include "storage/recordedformats.h"
#include "storage/vehiclefileset.h"
#include "vehicle/valuecolumns.h"
#include "vehicle/workspace.h"

namespace settingsdialog {

// Indexed like FormatSettings::overrideKeys() and SettingsDialogFields::ds, so a refusal at index
// i is reported under caption i.
const char *const localeCaptions[FormatSettings::OverrideCount] = {
    "Decimal Separator", "Date Separator",   "Time Separator",
    "Short Date Format", "Long Date Format", "Short Time Format",
    "Long Time Format",  "Time AM String",   "Time PM String",
};

// Indexed like healthKeys and SettingsDialogFields::edt.
const char *const healthCaptions[7] = {
    "Maintenance cost of the last 3 months",
    "Maintenance cost of the last 1 year",
    "Average fuel consumption of the last fill-up",
    "Average fuel consumption of the last 3 months",
    "Average fuel consumption of the last year",
    "Text color yellow limit (%)",
    "Text color red limit (%)",
};

namespace {

// The keys of the check boxes ch1 .. ch20, in their order.
const SettingKey *const checkBoxKeys[SettingsDialogFields::CheckBoxCount] = {
    &Key::CheckForUpdates,
    &Key::OpenLastUsedFile,
    &Key::AutoSave,
    &Key::RealTimeDBControl,
    &Key::ShowFuelChartLabel,
    &Key::AutoBackup,
    &Key::ShowBackupMessage,
    &Key::ClosedFrozen,
    &Key::StartHide,
    &Key::IncludePartCost,
    &Key::CollectLog,
    &Key::NetworkMode,
    &Key::AutoDueForm,
    &Key::SetFirstFuelDistanceZero,
    &Key::AllowAdminMes,
    &Key::CheckAdminMes,
    &Key::NewMessageNotification,
    &Key::FlexLabel,
    &Key::FlexLegend,
    &Key::Flex3D,
};

// Keys for edt1 .. edt7, in the order of healthCaptions; the first five are the weights that
// weightSum() adds.
const SettingKey *const healthKeys[7] = {
    &Key::Health::MaintenanceThreeMonth,
    &Key::Health::MaintenanceOneYear,
    &Key::Health::LastFuelAverage,
    &Key::Health::ThreeMonthsFuelAverage,
    &Key::Health::OneYearFuelAverage,
    &Key::Health::YellowLimit,
    &Key::Health::RedLimit,
};

// Every refused field ends here, with the message "<caption>: <reason>".
[[noreturn]] void refuse(const char *field, const QString &why) {
    throw EConvertError(QStringLiteral("%1: %2").arg(QLatin1String(field), why));
}

// Surrounding blanks are trimmed, so " 7 " reads as 7, while the message quotes the text
// untrimmed.
int integerField(const char *field, const QString &text) {
    const auto v = IniFile::parseInteger(text.trimmed());
    if (!v)
        refuse(field, QStringLiteral("'%1' is not a valid integer value").arg(text));
    return *v;
}

// Reads with the notation of `formats`; write() passes the formats the dialog was shown with.
double numberField(const char *field, const QString &text, const FormatSettings &formats) {
    const auto v = formats.parseNumber(text);
    if (!v)
        refuse(field, QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *v;
}

// The health index reads its weights and limits as whole numbers: a fraction
// would silently give it its default, so the dialog refuses one.
double wholeNumberField(const char *field, const QString &text, const FormatSettings &formats) {
    const double v = numberField(field, text, formats);
    // A fraction fails the first test (2.5 against 2), and NaN fails it because it never equals
    // itself. Infinity passes it but fails the magnitude test, while 3 and 3.0 both pass.
    if (v != std::trunc(v) || std::fabs(v) > std::numeric_limits<int>::max())
        refuse(field, QStringLiteral("'%1' is not a whole number").arg(text));
    return v;
}

} // namespace

// Each text comes straight from the file, with defaults where a key is missing; only calcMethod
// and the separators are corrected here.
SettingsDialogFields load(const SettingsIni &ini, const FormatSettings &formats) {
    SettingsDialogFields f;
    for (int i = 0; i < SettingsDialogFields::CheckBoxCount; ++i)
        f.ch[size_t(i)] = ini.readBool(*checkBoxKeys[i]);
    // A stored 5 or -1 would select no item, so it shows as the first.
    f.calcMethod = ini.readInteger(Key::CalcMethod, 0);
    if (f.calcMethod < 0 || f.calcMethod > 2)
        f.calcMethod = 0; // the group has three items
    f.distance = ini.readString(Key::Distance);
    f.quantity = ini.readString(Key::Quantity);
    f.currency = ini.readString(Key::Currency);
    f.daterem = ini.readString(Key::DateBefore);
    f.odorem = ini.readString(Key::OdometerBefore);
    const FormatSettings::Overrides inForce = formats.overrides();
    const auto &localeKeys = FormatSettings::overrideKeys();
    for (size_t i = 0; i < f.ds.size(); ++i) {
        // A key absent from the file shows the override already in force.
        f.ds[i] = ini.readString(*localeKeys[i], inForce[i]);
        if (i < 3)
            f.ds[i].truncate(1); // a separator is one character
    }
    // The offset is shown in the notation in force; a missing key shows 1.
    f.accuracy = formats.formatNumber(ini.readFloat(Key::OdometerOffset, 1.0));
    f.username = ini.readString(Key::UserName, QString());
    f.userid = ini.readString(Key::UserID, QString());
    for (int i = 0; i < 7; ++i)
        f.edt[size_t(i)] = ini.readString(*healthKeys[i]);
    f.edt9 = ini.readString(Key::GreenLimit);
    f.edt10 = ini.readString(Key::YellowLimit);
    return f;
}

// Only edt1 .. edt5 are added, since edt6 and edt7 are colour limits. Five weights of 20 give
// "100", the one sum weightSumIsComplete() accepts.
std::optional<QString> weightSum(const SettingsDialogFields &f, const FormatSettings &formats) {
    TypedSum sum;
    for (int i = 0; i < 5; ++i) {
        const auto v = formats.parseNumber(f.edt[size_t(i)]);
        if (!v)
            return std::nullopt;
        sum += *v;
    }
    return formats.formatNumber(sum.value());
}

QString odometerAccuracy(const QString &a, const QString &t, const FormatSettings &formats) {
    // The names "A" and "T" head the refusal message of whichever text is no number.
    const double av = numberField("A", a, formats);
    const double tv = numberField("T", t, formats);
    // For example, A = 101 and T = 100 give 1.01, written with two decimals in the notation of
    // `formats`.
    return formats.formatFixed(checkedFinite(checkedDivide(av, tv)), 2);
}

QString maskedIniText(const QString &text) {
    // "Password=..." in any section, whatever the case and blanks around the
    // name. Lines are split and names trimmed as the settings reader does, so
    // no blank it skips (a no-break space among them) hides a value here.
    const auto secret = [](QStringView line) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            return qsizetype(-1);
        const QStringView name = line.left(eq).trimmed();
        const bool hidden = name.compare(u"Password", Qt::CaseInsensitive) == 0 ||
                            name.compare(u"ProfilePassword", Qt::CaseInsensitive) == 0;
        return hidden ? eq + 1 : qsizetype(-1);
    };
    QString out;
    out.reserve(text.size());
    const QStringView all(text);
    qsizetype start = 0;
    // The loop runs while start <= size, so text ending in a line break still passes once more
    // with an empty last line, and empty text returns empty.
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n')
            ++end;
        const QStringView line = all.mid(start, end - start);
        const qsizetype keep = secret(line);
        // A masked line keeps everything through '=' and loses the rest, blanks included: "
        // password = abc" becomes "  password =********", which also hides the length.
        if (keep < 0) {
            out += line;
        } else {
            out += line.left(keep);
            out += QStringLiteral("********");
        }
        if (end == all.size())
            break;
        // CR LF is copied as one break and a lone CR or LF as one character, so the output keeps
        // the breaks of the input exactly.
        const qsizetype breakEnd =
            all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n' ? end + 2 : end + 1;
        out += all.mid(end, breakEnd - end);
        start = breakEnd;
    }
    return out;
}

FormatSettings write(SettingsIni &ini, const SettingsDialogFields &f, const FormatSettings &current,
                     const std::function<void(const FormatSettings &next)> &beforeWriting) {
    // Every field is checked before the first write.
    std::optional<int> daterem, odorem;
    // An empty field is no error: it stays unset and its key is left as stored.
    if (!f.daterem.isEmpty())
        daterem = integerField(dateBeforeCaption, f.daterem);
    if (!f.odorem.isEmpty())
        odorem = integerField(odometerBeforeCaption, f.odorem);

    // The nine overrides as start-up and the readers will apply them.
    FormatSettings next = current;
    // applyOverrides gives one reason per override, empty where it accepted the text; the first
    // refusal in caption order is reported.
    const FormatSettings::Overrides refused = next.applyOverrides(f.ds);
    for (size_t i = 0; i < refused.size(); ++i)
        if (!refused[i].isEmpty())
            refuse(localeCaptions[i], refused[i]);
    // The formats must read back what they write. Formats in force that do
    // not (kept from an earlier version) are left for the user to mend, so
    // that any other setting can still be changed meanwhile.
    if (const auto fault = checkValueFormats(next))
        if (!checkValueFormats(current) || !sameValueFormats(current, next))
            refuse(localeCaptions[fault->field], fault->why);

    // Numbers are read as the user saw them and stored under the separator
    // that will be in force.
    std::optional<double> accuracy;
    // Read under `current` because the user typed it in the notation shown; putNumber writes it
    // under `next`.
    if (!f.accuracy.isEmpty())
        accuracy = numberField(accuracyCaption, f.accuracy, current);
    std::array<std::optional<double>, 7> health;
    for (int i = 0; i < 7; ++i)
        if (!f.edt[size_t(i)].isEmpty())
            health[size_t(i)] = wholeNumberField(healthCaptions[i], f.edt[size_t(i)], current);
    std::optional<double> green, yellow;
    if (!f.edt9.isEmpty())
        green = numberField(greenLimitCaption, f.edt9, current);
    if (!f.edt10.isEmpty())
        yellow = numberField(yellowLimitCaption, f.edt10, current);

    // Runs after every check and before the batch exists, so if it throws, no key has been
    // written.
    if (beforeWriting)
        beforeWriting(next);
    // The writes below are gathered in the batch and only reach the file at commit().
    IniFile::Batch batch(ini);
    auto put = [&batch](const SettingKey &k, const QString &v) {
        batch.writeString(k.sectionName(), k.keyName(), v);
    };
    auto putBool = [&batch](const SettingKey &k, bool v) {
        batch.writeBool(k.sectionName(), k.keyName(), v);
    };
    // An unset number leaves its key untouched. A value typed as 1,5 under a comma in force is
    // written as 1.5 when `next` uses a point.
    auto putNumber = [&](const SettingKey &k, const std::optional<double> &v) {
        if (v)
            put(k, next.formatNumber(*v));
    };
    // Check boxes 1 .. 11 are written here, and 12 .. 20 further down among the other keys, so
    // each check box key is written once.
    for (int i = 0; i < 11; ++i)
        putBool(*checkBoxKeys[i], f.ch[size_t(i)]);
    put(Key::CalcMethod, QString::number(f.calcMethod));
    for (const auto &[key, text] :
         {std::pair{&Key::Distance, &f.distance}, std::pair{&Key::Quantity, &f.quantity},
          std::pair{&Key::Currency, &f.currency}})
        if (!text->isEmpty())
            put(*key, *text);
    if (daterem)
        put(Key::DateBefore, QString::number(*daterem));
    if (odorem)
        put(Key::OdometerBefore, QString::number(*odorem));
    // All nine overrides are written, empty ones included.
    for (size_t i = 0; i < f.ds.size(); ++i)
        put(*FormatSettings::overrideKeys()[i], f.ds[i]);
    putBool(Key::NetworkMode, f.ch[11]);
    putBool(Key::AutoDueForm, f.ch[12]);
    putBool(Key::SetFirstFuelDistanceZero, f.ch[13]);
    putNumber(Key::OdometerOffset, accuracy);
    for (int i = 14; i < 17; ++i)
        putBool(*checkBoxKeys[i], f.ch[size_t(i)]);
    if (!f.username.isEmpty())
        put(Key::UserName, f.username);
    for (int i = 0; i < 7; ++i)
        putNumber(*healthKeys[i], health[size_t(i)]);
    putNumber(Key::GreenLimit, green);
    putNumber(Key::YellowLimit, yellow);
    for (int i = 17; i < 20; ++i)
        putBool(*checkBoxKeys[i], f.ch[size_t(i)]);
    // f.ch[11] is NetworkMode, the value written above.
    if (!f.ch[11]) {
        // Without network mode every reader falls back to the program folder.
        for (const SettingKey *k : {&Key::NetworkFolder, &Key::DriverDatabasePath})
            batch.deleteKey(k->sectionName(), k->keyName());
    }
    batch.commit();
    // These are the formats that were just checked and written.
    return next;
}

void recordFormatsBeforeChange(const Workspace &ws, const FormatSettings &before,
                               const FormatSettings &next) {
    // Nothing is recorded when the value formats stay the same, as when only other settings
    // changed.
    if (sameValueFormats(before, next))
        return;
    // The first change of the formats the settings name: files without a
    // record were written in those in force until now.
    UnrecordedFormats::recordOnce(settingsIni(), before);
    // When the file has no readable record, `before` serves as the formats of unrecorded files.
    const FormatSettings unrecorded =
        UnrecordedFormats::read(settingsIni(), before).value_or(before);
    // Each set's write cut off between its renames is finished first: else
    // its record, staged before, would later replace the one written here.
    struct Recorded {
        QString data, record, section;
        std::function<void()> finishInterrupted;
    };
    const VehicleFileSet set = VehicleFileSet::fromFuelFile(ws.fuelFilePath());
    const auto vehicleSave = [&] { finishInterruptedSave(set); };
    const QString drivers = DriverDatabase::path();
    // One entry per file that may be open: its data path, the path of its format record, the
    // section the record goes in, and how to finish an interrupted write. The vehicle and its
    // indicator file share one finisher, and the indicator path is empty when no vehicle is open.
    const Recorded files[] = {
        {ws.fuelFilePath(), set.iniFile(), FormatRecord::Section, vehicleSave},
        {ws.isOpen() ? set.indicatorFile() : QString(),
         IndicatorFile::recordFile(set.indicatorFile()), FormatRecord::IndicatorSection,
         vehicleSave},
        {drivers, DriverDatabase::recordFile(drivers), FormatRecord::Section,
         [&] { DriverDatabase::finishInterruptedWrite(drivers); }},
        {DocumentTable::path(), DocumentTable::recordFile(), FormatRecord::Section,
         [] { DocumentTable::finishInterruptedWrite(); }},
        {ComparisonTable::path(), ComparisonTable::formats().recordFile, FormatRecord::Section,
         ComparisonTable::finishInterruptedChange},
    };
    for (const Recorded &f : files) {
        // Skips the indicator entry when no vehicle is open, and any other entry whose path is
        // empty.
        if (f.data.isEmpty())
            continue;
        // The finisher runs before the existence check, so a data file that exists only once its
        // interrupted write is finished still gets its record.
        f.finishInterrupted();
        if (QFileInfo::exists(f.data))
            RecordedFormats::recordWhereMissing(f.record, unrecorded, f.section);
    }
}

void refuseCellsNotCarried(const Workspace &ws, const FormatSettings &before,
                           const FormatSettings &next) {
    // An empty place means every cell reads the same under both formats.
    const QString place = cellNotCarried(ws, before, next);
    if (!place.isEmpty())
        throw EConvertError(
            QStringLiteral("The formats were not changed: the cell %1 would not read as the same "
                           "value in the new formats. Mend the cell first.")
                .arg(place));
}

int convertOpenRecords(Workspace &ws, const FormatSettings &before, const FormatSettings &after) {
    return convertWorkspaceValues(ws, before, after);
}

} // namespace settingsdialog
