/*
 * Declares the catalogue of settings keys and the SettingsIni class that reads and writes them.
 * Each SettingKey bundles a section, a key name, a stored type, a default text and a DefaultFrom
 * case; SettingsIni's key-based calls turn it into IniFile's section/name calls and, when the
 * caller gives no default, into the catalogue default resolved at that moment. Keys live in
 * namespace Key, with sub-namespaces Health, Login and Online for the sections HealthIndex, Login
 * and Online. Key::All lists every key declared here, and callers reach the one object through
 * settingsIni().
 */
#pragma once
// The program's own settings file, "fendelquist.ini" in the program folder,
// and the catalogue of its keys. Settings are read where they are used, from
// the file as it stands (no cache), and every switch writes its key at once.
// Each key is named once here with its stored form and its one default: every
// reader and the settings dialog use it, so an OK that changes nothing writes
// what is already in force.
#include "base/inifile.h"

#include <span>

// SettingsIni's own calls never consult this: the caller picks readString, readInteger, readBool
// or readFloat. Several numeric values are kept as Text (GreenLimit, the Decimal keys), and
// readInteger(k) still parses their defaults, e.g. GreenLimit's "50" gives 50.
enum class SettingType { Text, Integer, Bool, Number };

// Defaults that are not fixed texts but what is in force when read.
enum class DefaultFrom {
    // The default is def as written; it is also the member's default value, so keys that omit the
    // fifth field, such as every Health, Login and Online key, are Fixed.
    Fixed,
    // Resolved through platform::programFolder() at each read; LastDir and NetworkFolder use it.
    ProgramFolder,  // the program folder, with its trailing separator
    DriverDatabase, // "driver.fqd" in the program folder
    // This and every case below it come from formatSettings() at the moment of the read, so an
    // unset key follows the formats in force rather than those at start-up.
    DecimalSeparator,
    DateSeparator,
    TimeSeparator,
    // No key bears this name: DateFormat is the key that takes this default.
    ShortDateFormat,
    LongDateFormat,
    ShortTimeFormat,
    LongTimeFormat,
    TimeAMString,
    TimePMString,
};

// A literal type built at compile time: the three C strings point at string literals, so a key
// needs no allocation and can sit in constexpr tables such as Key::All.
struct SettingKey {
    const char *section;
    const char *name;
    SettingType type;
    // A null def is read as empty by defaultText and as "0" by defaultFloat.
    const char *def; // as stored: booleans "1"/"0", numbers with "."; the one default
                     // of every reader and of the settings dialog
    DefaultFrom from = DefaultFrom::Fixed;

    // Both names are widened through QLatin1String, so section and key names must be Latin-1 text.
    QString sectionName() const { return QLatin1String(section); }
    QString keyName() const { return QLatin1String(name); }
};

namespace Key {
// Section "Settings"
inline constexpr SettingKey Alignment{
    "Settings", "Alignment", SettingType::Text, "1",
    DefaultFrom::Fixed}; // grid text alignment: "0" left, "1" centred, "2" right
// Bool keys store "1" or "0" and defaultBool parses that text, so this key and the other "0" keys
// read as false until written.
inline constexpr SettingKey AllowAdminMes{"Settings", "AllowAdminMes", SettingType::Bool, "0",
                                          DefaultFrom::Fixed};
inline constexpr SettingKey AutoBackup{"Settings", "AutoBackup", SettingType::Bool, "0",
                                       DefaultFrom::Fixed};
// Default "1": true in a file that lacks it, unlike the Auto keys around it.
inline constexpr SettingKey AutoDueForm{"Settings", "AutoDueForm", SettingType::Bool, "1",
                                        DefaultFrom::Fixed};
inline constexpr SettingKey AutoSave{"Settings", "AutoSave", SettingType::Bool, "0",
                                     DefaultFrom::Fixed};
inline constexpr SettingKey AutoUpload{"Settings", "AutoUpload", SettingType::Bool, "0",
                                       DefaultFrom::Fixed};
// Read through IniFile::readInteger; an unset key gives 0 by parsing the def "0".
inline constexpr SettingKey CalcMethod{
    "Settings", "CalcMethod", SettingType::Integer, "0",
    DefaultFrom::Fixed}; // 0 quantity/100 distance, 1 distance/quantity, 2
                         // quantity/distance
inline constexpr SettingKey CheckAdminMes{"Settings", "CheckAdminMes", SettingType::Bool, "0",
                                          DefaultFrom::Fixed};
inline constexpr SettingKey CheckForUpdates{"Settings", "CheckForUpdates", SettingType::Bool, "0",
                                            DefaultFrom::Fixed};
inline constexpr SettingKey ClosedFrozen{"Settings", "ClosedFrozen", SettingType::Bool, "0",
                                         DefaultFrom::Fixed};
// Default "1", so readBool(k) gives true until a "0" is written.
inline constexpr SettingKey CollectLog{"Settings", "CollectLog", SettingType::Bool, "1",
                                       DefaultFrom::Fixed};
// A plain text default, returned as written by readString(k) when the key is unset.
inline constexpr SettingKey Currency{"Settings", "Currency", SettingType::Text, "EUR",
                                     DefaultFrom::Fixed};
inline constexpr SettingKey CurrVer{"Settings", "CurrVer", SettingType::Text, "",
                                    DefaultFrom::Fixed}; // written at every start; no reader
// An integer count of days; 0 until written.
inline constexpr SettingKey DateBefore{"Settings", "DateBefore", SettingType::Integer, "0",
                                       DefaultFrom::Fixed}; // days
// Unset, it takes the short date format of formatSettings() at each read.
inline constexpr SettingKey DateFormat{"Settings", "DateFormat", SettingType::Text, "",
                                       DefaultFrom::ShortDateFormat};
// Resolved from the date separator in force when unset; readers keep only the first character of
// whatever is stored.
inline constexpr SettingKey DateSeparator{"Settings", "DateSeparator", SettingType::Text, "",
                                          DefaultFrom::DateSeparator}; // first character used
inline constexpr SettingKey DDbEc{"Settings", "DDbEc", SettingType::Bool, "0", DefaultFrom::Fixed};
// Decimal counts are kept as Text; readInteger(k) still gets 2 when unset because defaultInteger
// parses the def "2".
inline constexpr SettingKey Decimal{"Settings", "Decimal", SettingType::Text, "2",
                                    DefaultFrom::Fixed}; // converter decimals
// Same form as Decimal with one decimal by default; DecimalC, DecimalQ, DecimalT and DecimalU
// follow it.
inline constexpr SettingKey DecimalA{"Settings", "DecimalA", SettingType::Text, "1",
                                     DefaultFrom::Fixed};
inline constexpr SettingKey DecimalC{"Settings", "DecimalC", SettingType::Text, "1",
                                     DefaultFrom::Fixed};
inline constexpr SettingKey DecimalQ{"Settings", "DecimalQ", SettingType::Text, "1",
                                     DefaultFrom::Fixed};
inline constexpr SettingKey DecimalT{"Settings", "DecimalT", SettingType::Text, "1",
                                     DefaultFrom::Fixed};
inline constexpr SettingKey DecimalU{"Settings", "DecimalU", SettingType::Text, "1",
                                     DefaultFrom::Fixed};
inline constexpr SettingKey Distance{"Settings", "Distance", SettingType::Text, "km",
                                     DefaultFrom::Fixed}; // "mile" under method 1 in the fuel
                                                          // footers, "Km" in the cost texts
inline constexpr SettingKey DriverDatabasePath{"Settings", "DriverDatabasePath", SettingType::Text,
                                               "", DefaultFrom::DriverDatabase};
// The four DueForm keys give a 500 by 300 rectangle at 0, 0 when none is stored.
inline constexpr SettingKey DueFormHeight{"Settings", "DueFormHeight", SettingType::Integer, "300",
                                          DefaultFrom::Fixed};
inline constexpr SettingKey DueFormLeft{"Settings", "DueFormLeft", SettingType::Integer, "0",
                                        DefaultFrom::Fixed};
inline constexpr SettingKey DueFormTop{"Settings", "DueFormTop", SettingType::Integer, "0",
                                       DefaultFrom::Fixed};
inline constexpr SettingKey DueFormWidth{"Settings", "DueFormWidth", SettingType::Integer, "500",
                                         DefaultFrom::Fixed};
inline constexpr SettingKey ExternalBackupFolder{"Settings", "ExternalBackupFolder",
                                                 SettingType::Text, "", DefaultFrom::Fixed};
inline constexpr SettingKey Flex3D{"Settings", "Flex3D", SettingType::Bool, "0",
                                   DefaultFrom::Fixed};
inline constexpr SettingKey FlexLabel{"Settings", "FlexLabel", SettingType::Bool, "1",
                                      DefaultFrom::Fixed};
inline constexpr SettingKey FlexLegend{"Settings", "FlexLegend", SettingType::Bool, "1",
                                       DefaultFrom::Fixed};
inline constexpr SettingKey FtpTest{"Settings", "FtpTest", SettingType::Bool, "0",
                                    DefaultFrom::Fixed}; // no reader
// Integer, 300 until written.
inline constexpr SettingKey FuelPanelHeight{"Settings", "FuelPanelHeight", SettingType::Integer,
                                            "300", DefaultFrom::Fixed};
// Read with readInteger(k), the stored text is parsed and an unset key gives 50; the
// Settings-section YellowLimit pairs with it at 25.
inline constexpr SettingKey GreenLimit{"Settings", "GreenLimit", SettingType::Text, "50",
                                       DefaultFrom::Fixed}; // number read as text
inline constexpr SettingKey IncludePartCost{"Settings", "IncludePartCost", SettingType::Bool, "0",
                                            DefaultFrom::Fixed};
inline constexpr SettingKey Language{"Settings", "Language", SettingType::Text, "",
                                     DefaultFrom::Fixed}; // ".lng" file name
inline constexpr SettingKey LanguageMes{"Settings", "LanguageMes", SettingType::Text, "",
                                        DefaultFrom::Fixed}; // ".mes" file name
// Integer, 0 until written.
inline constexpr SettingKey LastAdminMesID{"Settings", "LastAdminMesID", SettingType::Integer, "0",
                                           DefaultFrom::Fixed};
// Unset, it resolves to the program folder at read time, so the program folder as it is now is
// used until a directory is stored.
inline constexpr SettingKey LastDir{"Settings", "LastDir", SettingType::Text, "",
                                    DefaultFrom::ProgramFolder};
inline constexpr SettingKey LastPage{"Settings", "LastPage", SettingType::Integer, "0",
                                     DefaultFrom::Fixed};
inline constexpr SettingKey Lgn{"Settings", "Lgn", SettingType::Bool, "0", DefaultFrom::Fixed};
// LongDateFormat and LongTimeFormat both resolve from formatSettings() when unset, like
// DateFormat.
inline constexpr SettingKey LongDateFormat{"Settings", "LongDateFormat", SettingType::Text, "",
                                           DefaultFrom::LongDateFormat};
inline constexpr SettingKey LongTimeFormat{"Settings", "LongTimeFormat", SettingType::Text, "",
                                           DefaultFrom::LongTimeFormat};
// Its default comes from ProgramFolder, which carries the trailing separator, so the ending holds
// even before a folder is stored.
inline constexpr SettingKey NetworkFolder{"Settings", "NetworkFolder", SettingType::Text, "",
                                          DefaultFrom::ProgramFolder}; // ends in the path separator
// Default "1": true until a "0" is written.
inline constexpr SettingKey NetworkMode{"Settings", "NetworkMode", SettingType::Bool, "1",
                                        DefaultFrom::Fixed};
inline constexpr SettingKey NewMessageNotification{"Settings", "NewMessageNotification",
                                                   SettingType::Bool, "0", DefaultFrom::Fixed};
// Integer, 0 until written.
inline constexpr SettingKey OdometerBefore{"Settings", "OdometerBefore", SettingType::Integer, "0",
                                           DefaultFrom::Fixed};
inline constexpr SettingKey OdometerOffset{"Settings", "OdometerOffset", SettingType::Number, "1",
                                           DefaultFrom::Fixed};
inline constexpr SettingKey OpenLastUsedFile{"Settings", "OpenLastUsedFile", SettingType::Bool, "0",
                                             DefaultFrom::Fixed};
inline constexpr SettingKey OpenLastUsedFileName{"Settings", "OpenLastUsedFileName",
                                                 SettingType::Text, "", DefaultFrom::Fixed};
// The catalogue default is "1"; a reader that wants false must use the inherited IniFile::readBool
// with an explicit default, since SettingsIni has no readBool(k, default) overload.
inline constexpr SettingKey PictureCenter{
    "Settings", "PictureCenter", SettingType::Bool, "1",
    DefaultFrom::Fixed}; // the picture menu reads the four picture keys with false
inline constexpr SettingKey PictureProportional{
    "Settings", "PictureProportional", SettingType::Bool, "1",
    DefaultFrom::Fixed}; // one writer spells it "Pictureproportional": same entry
// PictureStretch and PictureTransparent also default to "1", so all four picture keys read as true
// through readBool(k).
inline constexpr SettingKey PictureStretch{"Settings", "PictureStretch", SettingType::Bool, "1",
                                           DefaultFrom::Fixed};
inline constexpr SettingKey PictureTransparent{"Settings", "PictureTransparent", SettingType::Bool,
                                               "1", DefaultFrom::Fixed};
inline constexpr SettingKey PrimoFolder{"Settings", "PrimoFolder", SettingType::Text, "",
                                        DefaultFrom::Fixed};
// The four Profile keys are Text; SettingsIni stores and returns their values unchanged.
inline constexpr SettingKey ProfileCountry{"Settings", "ProfileCountry", SettingType::Text, "",
                                           DefaultFrom::Fixed}; // scrambled
inline constexpr SettingKey ProfileNickname{"Settings", "ProfileNickname", SettingType::Text, "",
                                            DefaultFrom::Fixed}; // scrambled
inline constexpr SettingKey ProfilePassword{"Settings", "ProfilePassword", SettingType::Text, "",
                                            DefaultFrom::Fixed}; // scrambled
inline constexpr SettingKey ProfileUserID{"Settings", "ProfileUserID", SettingType::Text, "",
                                          DefaultFrom::Fixed}; // scrambled
inline constexpr SettingKey Pst{"Settings", "Pst", SettingType::Bool, "0", DefaultFrom::Fixed};
inline constexpr SettingKey Quantity{"Settings", "Quantity", SettingType::Text, "litre",
                                     DefaultFrom::Fixed}; // "gal" under method 1 in the fuel
                                                          // footers, "Litre" in the calendar
inline constexpr SettingKey RealTimeDBControl{"Settings", "RealTimeDBControl", SettingType::Bool,
                                              "1", DefaultFrom::Fixed};
// Unset, it resolves to formatSettings().decimalSeparator() at each read.
inline constexpr SettingKey Separator{"Settings", "Separator", SettingType::Text, "",
                                      DefaultFrom::DecimalSeparator}; // first character used
// The default differs by reader: readBool(k) gives true from "1", while a reader passing false
// itself gets false from a file without the key.
inline constexpr SettingKey SetFirstFuelDistanceZero{
    "Settings", "SetFirstFuelDistanceZero", SettingType::Bool, "1",
    DefaultFrom::Fixed}; // the fuel footers and its menu command read it with false
// Resolves from formatSettings() when unset; a stored value replaces it.
inline constexpr SettingKey ShortTimeFormat{"Settings", "ShortTimeFormat", SettingType::Text, "",
                                            DefaultFrom::ShortTimeFormat};
inline constexpr SettingKey ShowBackupMessage{"Settings", "ShowBackupMessage", SettingType::Bool,
                                              "1", DefaultFrom::Fixed}; // "1": backups are silent
// Every Show key from here to ShowVehicleInformation is Bool with "1", so each reads as true in a
// file that lacks it.
inline constexpr SettingKey ShowCalendarPage{"Settings", "ShowCalendarPage", SettingType::Bool, "1",
                                             DefaultFrom::Fixed};
inline constexpr SettingKey ShowDatabasePage{"Settings", "ShowDatabasePage", SettingType::Bool, "1",
                                             DefaultFrom::Fixed};
inline constexpr SettingKey ShowDriverPage{"Settings", "ShowDriverPage", SettingType::Bool, "1",
                                           DefaultFrom::Fixed};
inline constexpr SettingKey ShowEventPage{"Settings", "ShowEventPage", SettingType::Bool, "1",
                                          DefaultFrom::Fixed};
inline constexpr SettingKey ShowFuelChartLabel{"Settings", "ShowFuelChartLabel", SettingType::Bool,
                                               "1", DefaultFrom::Fixed};
inline constexpr SettingKey ShowIndicators{"Settings", "ShowIndicators", SettingType::Bool, "1",
                                           DefaultFrom::Fixed};
inline constexpr SettingKey ShowLogPage{"Settings", "ShowLogPage", SettingType::Bool, "1",
                                        DefaultFrom::Fixed};
inline constexpr SettingKey ShowMaintenancePage{"Settings", "ShowMaintenancePage",
                                                SettingType::Bool, "1", DefaultFrom::Fixed};
inline constexpr SettingKey ShowMessagePage{"Settings", "ShowMessagePage", SettingType::Bool, "1",
                                            DefaultFrom::Fixed};
inline constexpr SettingKey ShowPartPage{"Settings", "ShowPartPage", SettingType::Bool, "1",
                                         DefaultFrom::Fixed};
inline constexpr SettingKey ShowPaymentPage{"Settings", "ShowPaymentPage", SettingType::Bool, "1",
                                            DefaultFrom::Fixed};
inline constexpr SettingKey ShowPicPage{"Settings", "ShowPicPage", SettingType::Bool, "1",
                                        DefaultFrom::Fixed};
inline constexpr SettingKey ShowTirePage{"Settings", "ShowTirePage", SettingType::Bool, "1",
                                         DefaultFrom::Fixed};
inline constexpr SettingKey ShowTopButton{"Settings", "ShowTopButton", SettingType::Bool, "1",
                                          DefaultFrom::Fixed};
inline constexpr SettingKey ShowTripPage{"Settings", "ShowTripPage", SettingType::Bool, "1",
                                         DefaultFrom::Fixed};
inline constexpr SettingKey ShowVehDataPage{"Settings", "ShowVehDataPage", SettingType::Bool, "1",
                                            DefaultFrom::Fixed};
inline constexpr SettingKey ShowVehicleInformation{"Settings", "ShowVehicleInformation",
                                                   SettingType::Bool, "1", DefaultFrom::Fixed};
// Default "0", so false until written.
inline constexpr SettingKey StartHide{"Settings", "StartHide", SettingType::Bool, "0",
                                      DefaultFrom::Fixed};
// Integer, 0 until written.
inline constexpr SettingKey Starts{"Settings", "Starts", SettingType::Integer, "0",
                                   DefaultFrom::Fixed};
// TimeAMString and TimePMString resolve from formatSettings() when unset.
inline constexpr SettingKey TimeAMString{"Settings", "TimeAMString", SettingType::Text, "",
                                         DefaultFrom::TimeAMString};
inline constexpr SettingKey TimePMString{"Settings", "TimePMString", SettingType::Text, "",
                                         DefaultFrom::TimePMString};
inline constexpr SettingKey TimeSeparator{"Settings", "TimeSeparator", SettingType::Text, "",
                                          DefaultFrom::TimeSeparator}; // first character used
inline constexpr SettingKey UserID{"Settings", "UserID", SettingType::Text, "",
                                   DefaultFrom::Fixed}; // digits of the date and time it was made
// The two-argument readString skips the catalogue default, so "User" applies only to
// readString(k).
inline constexpr SettingKey UserMode{
    "Settings", "UserMode", SettingType::Text, "User",
    DefaultFrom::Fixed}; // "Admin" or "User"; the message commands read it with ""
inline constexpr SettingKey UserName{"Settings", "UserName", SettingType::Text, "",
                                     DefaultFrom::Fixed};
inline constexpr SettingKey UserType{"Settings", "UserType", SettingType::Text, "",
                                     DefaultFrom::Fixed}; // set by hand
// Distinct from Health::YellowLimit: same key name, but section Settings and type Text.
inline constexpr SettingKey YellowLimit{"Settings", "YellowLimit", SettingType::Text, "25",
                                        DefaultFrom::Fixed}; // number read as text

// Section "HealthIndex": weights and colour limits of the health index.
namespace Health {
// Health keys omit the fifth field, so all are Fixed, and every one is Integer; the five weights'
// defaults add up to 100 (30 + 15 + 10 + 30 + 15).
inline constexpr SettingKey MaintenanceThreeMonth{"HealthIndex", "MaintenanceThreeMonth",
                                                  SettingType::Integer, "30"};
inline constexpr SettingKey MaintenanceOneYear{"HealthIndex", "MaintenanceOneYear",
                                               SettingType::Integer, "15"};
inline constexpr SettingKey LastFuelAverage{"HealthIndex", "LastFuelAverage", SettingType::Integer,
                                            "10"};
inline constexpr SettingKey ThreeMonthsFuelAverage{"HealthIndex", "ThreeMonthsFuelAverage",
                                                   SettingType::Integer, "30"};
inline constexpr SettingKey OneYearFuelAverage{"HealthIndex", "OneYearFuelAverage",
                                               SettingType::Integer, "15"};
// Default 90, above RedLimit's 50; inside namespace Health the unqualified name means this key,
// not Key::YellowLimit.
inline constexpr SettingKey YellowLimit{"HealthIndex", "YellowLimit", SettingType::Integer, "90"};
inline constexpr SettingKey RedLimit{"HealthIndex", "RedLimit", SettingType::Integer, "50"};
} // namespace Health

// Section "Login"
namespace Login {
// A Text key in its own section; SettingsIni returns what is stored without changing it.
inline constexpr SettingKey Password{"Login", "Password", SettingType::Text, ""};
} // namespace Login

// Section "Online": where the server specification file lies, how the
// program talks to the maker's servers and the codes of the message
// protocol. A deployment may replace any of them; the defaults speak to the
// maker's own servers.
namespace Online {
// Two locations of the specification file, each with its own key, so a file entry can replace
// either one alone.
inline constexpr SettingKey SpecFileUrl0{"Online", "SpecFileUrl0", SettingType::Text,
                                         "https://www1.fendelquist.example/public/installer/ftp.ftp"};
inline constexpr SettingKey SpecFileUrl1{"Online", "SpecFileUrl1", SettingType::Text,
                                         "https://www2.fendelquist.example/installer/ftp.ftp"};
// The account name used instead of the decoded one when [mailftp] Vokra is on.
inline constexpr SettingKey FixedFtpAccount{"Online", "FixedFtpAccount", SettingType::Text,
                                            "fqmail01"};
// The three words of the specification file's scrambler.
inline constexpr SettingKey SpecKeyMultiplier{"Online", "SpecKeyMultiplier", SettingType::Integer,
                                              "40503"};
// Integer key: readInteger(k) parses the stored text and falls back to the catalogue value when it
// is absent.
inline constexpr SettingKey SpecKeyAddend{"Online", "SpecKeyAddend", SettingType::Integer,
                                          "11213"};
inline constexpr SettingKey SpecKeyInitialState{"Online", "SpecKeyInitialState",
                                                SettingType::Integer, "27183"};
// The codes of the rule file's lines 0 to 3.
inline constexpr SettingKey RuleSending{"Online", "RuleSending", SettingType::Text, "K317"};
// Rule codes are Text, so a stored replacement is returned exactly as written.
inline constexpr SettingKey RuleDeveloper{"Online", "RuleDeveloper", SettingType::Text, "P428"};
inline constexpr SettingKey RuleOneUser{"Online", "RuleOneUser", SettingType::Text, "S539"};
inline constexpr SettingKey RuleAllUsers{"Online", "RuleAllUsers", SettingType::Text, "T640"};
// The UserID of the administrator installation.
inline constexpr SettingKey AdminCode{"Online", "AdminCode", SettingType::Text, "48760539402715"};
// Plain HTTP and FTP (without TLS) only when allowed here: old servers, tests.
inline constexpr SettingKey AllowPlainHttp{"Online", "AllowPlainHttp", SettingType::Bool, "0"};
// Both plain-transport keys are Bool "0", so each reads as false until set.
inline constexpr SettingKey AllowPlainFtp{"Online", "AllowPlainFtp", SettingType::Bool, "0"};
// Certificates to trust beside the system's (a PEM file), when set.
inline constexpr SettingKey CaFile{"Online", "CaFile", SettingType::Text, ""};
// The most message files one check fetches.
inline constexpr SettingKey MaxMessagesPerCheck{"Online", "MaxMessagesPerCheck",
                                                SettingType::Integer, "1000"};
// The administrator's Ed25519 public key (base64 of its 32 bytes): the
// block and release commands of a message count only when signed by it.
inline constexpr SettingKey MessagePublicKey{"Online", "MessagePublicKey", SettingType::Text, ""};
// The administrator's private key (a PEM file) the composer signs them with.
inline constexpr SettingKey MessagePrivateKeyFile{"Online", "MessagePrivateKeyFile",
                                                  SettingType::Text, ""};
} // namespace Online

// Pointers to every key declared above, in declaration order: 120 in all (95 Settings, 7
// HealthIndex, 1 Login, 17 Online). Each key is an inline variable, so every translation unit sees
// the same address, and a key declared but not listed here is missing from All.
inline constexpr const SettingKey *All[] = {&Alignment,
                                            &AllowAdminMes,
                                            &AutoBackup,
                                            &AutoDueForm,
                                            &AutoSave,
                                            &AutoUpload,
                                            &CalcMethod,
                                            &CheckAdminMes,
                                            &CheckForUpdates,
                                            &ClosedFrozen,
                                            &CollectLog,
                                            &Currency,
                                            &CurrVer,
                                            &DateBefore,
                                            &DateFormat,
                                            &DateSeparator,
                                            &DDbEc,
                                            &Decimal,
                                            &DecimalA,
                                            &DecimalC,
                                            &DecimalQ,
                                            &DecimalT,
                                            &DecimalU,
                                            &Distance,
                                            &DriverDatabasePath,
                                            &DueFormHeight,
                                            &DueFormLeft,
                                            &DueFormTop,
                                            &DueFormWidth,
                                            &ExternalBackupFolder,
                                            &Flex3D,
                                            &FlexLabel,
                                            &FlexLegend,
                                            &FtpTest,
                                            &FuelPanelHeight,
                                            &GreenLimit,
                                            &IncludePartCost,
                                            &Language,
                                            &LanguageMes,
                                            &LastAdminMesID,
                                            &LastDir,
                                            &LastPage,
                                            &Lgn,
                                            &LongDateFormat,
                                            &LongTimeFormat,
                                            &NetworkFolder,
                                            &NetworkMode,
                                            &NewMessageNotification,
                                            &OdometerBefore,
                                            &OdometerOffset,
                                            &OpenLastUsedFile,
                                            &OpenLastUsedFileName,
                                            &PictureCenter,
                                            &PictureProportional,
                                            &PictureStretch,
                                            &PictureTransparent,
                                            &PrimoFolder,
                                            &ProfileCountry,
                                            &ProfileNickname,
                                            &ProfilePassword,
                                            &ProfileUserID,
                                            &Pst,
                                            &Quantity,
                                            &RealTimeDBControl,
                                            &Separator,
                                            &SetFirstFuelDistanceZero,
                                            &ShortTimeFormat,
                                            &ShowBackupMessage,
                                            &ShowCalendarPage,
                                            &ShowDatabasePage,
                                            &ShowDriverPage,
                                            &ShowEventPage,
                                            &ShowFuelChartLabel,
                                            &ShowIndicators,
                                            &ShowLogPage,
                                            &ShowMaintenancePage,
                                            &ShowMessagePage,
                                            &ShowPartPage,
                                            &ShowPaymentPage,
                                            &ShowPicPage,
                                            &ShowTirePage,
                                            &ShowTopButton,
                                            &ShowTripPage,
                                            &ShowVehDataPage,
                                            &ShowVehicleInformation,
                                            &StartHide,
                                            &Starts,
                                            &TimeAMString,
                                            &TimePMString,
                                            &TimeSeparator,
                                            &UserID,
                                            &UserMode,
                                            &UserName,
                                            &UserType,
                                            &YellowLimit,
                                            &Health::MaintenanceThreeMonth,
                                            &Health::MaintenanceOneYear,
                                            &Health::LastFuelAverage,
                                            &Health::ThreeMonthsFuelAverage,
                                            &Health::OneYearFuelAverage,
                                            &Health::YellowLimit,
                                            &Health::RedLimit,
                                            &Login::Password,
                                            &Online::SpecFileUrl0,
                                            &Online::SpecFileUrl1,
                                            &Online::FixedFtpAccount,
                                            &Online::SpecKeyMultiplier,
                                            &Online::SpecKeyAddend,
                                            &Online::SpecKeyInitialState,
                                            &Online::RuleSending,
                                            &Online::RuleDeveloper,
                                            &Online::RuleOneUser,
                                            &Online::RuleAllUsers,
                                            &Online::AdminCode,
                                            &Online::AllowPlainHttp,
                                            &Online::AllowPlainFtp,
                                            &Online::CaFile,
                                            &Online::MaxMessagesPerCheck,
                                            &Online::MessagePublicKey,
                                            &Online::MessagePrivateKeyFile};
} // namespace Key

// The section of the recent-files list, keys "1" to "8".
inline constexpr const char *MruListSection = "MRU List";

// Adds SettingKey overloads to IniFile; each forwards to the section/name call with k's section
// and name, and the one-argument reads supply the catalogue default resolved at that moment.
class SettingsIni : public IniFile {
public:
    // File name only; currentPath() joins it to the program folder through platform::programFile.
    static constexpr const char *FileName = "fendelquist.ini";

    SettingsIni();

    using IniFile::deleteKey;
    using IniFile::readBool;
    using IniFile::readFloat;
    using IniFile::readInteger;
    using IniFile::readString;
    using IniFile::valueExists;
    using IniFile::writeBool;
    using IniFile::writeFloat;
    using IniFile::writeInteger;
    using IniFile::writeString;

    // The catalogue default of a key, resolved now (program folder, formats in force).
    static QString defaultText(const SettingKey &k);
    // Parses defaultText; a text with no integer gives 0.
    static int defaultInteger(const SettingKey &k);
    // Nonzero is true: "1" gives true, "0" gives false.
    static bool defaultBool(const SettingKey &k);
    // Taken from def alone, never from `from`.
    static double defaultFloat(const SettingKey &k);

    // Declaring readString here hides every IniFile::readString; the using-declarations above
    // bring the section/name forms back, so both kinds of call work on this class.
    QString readString(const SettingKey &k) const;
    // The caller's default replaces the catalogue one entirely.
    QString readString(const SettingKey &k, const QString &otherDefault) const;
    int readInteger(const SettingKey &k) const;
    int readInteger(const SettingKey &k, int otherDefault) const;
    // No overload takes a caller default; use the inherited section/name form for that.
    bool readBool(const SettingKey &k) const;
    double readFloat(const SettingKey &k) const;
    double readFloat(const SettingKey &k, double otherDefault) const;

    // Writes go straight to IniFile with the key's section and name; nothing is checked against
    // the key's type.
    void writeString(const SettingKey &k, const QString &v);
    void writeInteger(const SettingKey &k, int v);
    void writeBool(const SettingKey &k, bool v);
    void writeFloat(const SettingKey &k, double v);
    // Tells a stored value from a default, which the read calls cannot do.
    bool valueExists(const SettingKey &k) const;
    // Once the key is deleted, the one-argument reads fall back to the catalogue default again.
    void deleteKey(const SettingKey &k);

protected:
    // Called for the path each time rather than stored, so the file follows the program folder in
    // force; settingsIni() relies on it.
    QString currentPath() const override;
};

// The one settings object (OpenSettingsIni); always on the current program folder.
SettingsIni &settingsIni();
