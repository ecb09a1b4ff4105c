/*
 * Builds the profile dialog's two groups of fields and moves their values between the scrambled
 * settings and the open vehicle's profile file. The constructor fills the drop-downs from the name
 * tables and lays out the form. showEvent then runs FormShow, which reads both stores into the
 * fields and disables each field whose value is already stored. okbtnClick checks the personal
 * part, writes it, then writes the vehicle's fields in order, and accepts the dialog only when
 * every one of them was written. Personal values other than the country are written only while
 * absent, so the id, nickname and password stay as first stored.
 */
#include "online/ui/profilefrm.h"

#include "base/settingsini.h"
#include "online/messagecheck.h"
#include "online/onlineprofile.h"
#include "vehicle/vehiclecommands.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {
// The names, in order; every item but the last carries a blank and a tab
// (the first two blanks), which are stored with it.
const char *const countryNames[] = {
    "Afghanistan",
    "Albania",
    "Algeria",
    "American Samoa",
    "Andorra",
    "Angola",
    "Anguilla",
    "Antigua and Barbuda",
    "Argentina",
    "Armenia",
    "Aruba",
    "Australia",
    "Austria",
    "Azerbaijan",
    "Bahamas",
    "Bahrain",
    "Bangladesh",
    "Barbados",
    "Belarus",
    "Belgium",
    "Belize",
    "Benin",
    "Bermuda",
    "Bhutan",
    "Bolivia",
    "Bosnia-Herzegovina",
    "Botswana",
    "Bouvet Island",
    "Brazil",
    "Brunei",
    "Bulgaria",
    "Burkina Faso",
    "Burundi",
    "Cambodia",
    "Cameroon",
    "Canada",
    "Cape Verde",
    "Cayman Islands",
    "Central African Republic",
    "Chad",
    "Chile",
    "China",
    "Christmas Island",
    "Cocos (Keeling) Islands",
    "Colombia",
    "Comoros",
    "Congo, Democratic Republic of the (Zaire)",
    "Congo, Republic of",
    "Cook Islands",
    "Costa Rica",
    "Croatia",
    "Cuba",
    "Cyprus",
    "Czech Republic",
    "Denmark",
    "Djibouti",
    "Dominica",
    "Dominican Republic",
    "Ecuador",
    "Egypt",
    "El Salvador",
    "Equatorial Guinea",
    "Eritrea",
    "Estonia",
    "Ethiopia",
    "Falkland Islands",
    "Faroe Islands",
    "Fiji",
    "Finland",
    "France",
    "French Guiana",
    "Gabon",
    "Gambia",
    "Georgia",
    "Germany",
    "Ghana",
    "Gibraltar",
    "Greece",
    "Greenland",
    "Grenada",
    "Guadeloupe (French)",
    "Guam (USA)",
    "Guatemala",
    "Guinea",
    "Guinea Bissau",
    "Guyana",
    "Haiti",
    "Holy See",
    "Honduras",
    "Hong Kong",
    "Hungary",
    "Iceland",
    "India",
    "Indonesia",
    "Iran",
    "Iraq",
    "Ireland",
    "Israel",
    "Italy",
    "Ivory Coast (Cote D`Ivoire)",
    "Jamaica",
    "Japan",
    "Jordan",
    "Kazakhstan",
    "Kenya",
    "Kiribati",
    "Kuwait",
    "Kyrgyzstan",
    "Laos",
    "Latvia",
    "Lebanon",
    "Lesotho",
    "Liberia",
    "Libya",
    "Liechtenstein",
    "Lithuania",
    "Luxembourg",
    "Macau",
    "Macedonia",
    "Madagascar",
    "Malawi",
    "Malaysia",
    "Maldives",
    "Mali",
    "Malta",
    "Marshall Islands",
    "Martinique (French)",
    "Mauritania",
    "Mauritius",
    "Mayotte",
    "Mexico",
    "Micronesia",
    "Moldova",
    "Monaco",
    "Mongolia",
    "Montenegro",
    "Montserrat",
    "Morocco",
    "Mozambique",
    "Myanmar",
    "Namibia",
    "Nauru",
    "Nepal",
    "Netherlands",
    "Netherlands Antilles",
    "New Caledonia (French)",
    "New Zealand",
    "Nicaragua",
    "Niger",
    "Nigeria",
    "Niue",
    "Norfolk Island",
    "North Korea",
    "Northern Mariana Islands",
    "Norway",
    "Oman",
    "Pakistan",
    "Palau",
    "Panama",
    "Papua New Guinea",
    "Paraguay",
    "Peru",
    "Philippines",
    "Pitcairn Island",
    "Poland",
    "Polynesia (French)",
    "Portugal",
    "Puerto Rico",
    "Qatar",
    "Reunion",
    "Romania",
    "Russia",
    "Rwanda",
    "Saint Helena",
    "Saint Kitts and Nevis",
    "Saint Lucia",
    "Saint Pierre and Miquelon",
    "Saint Vincent and Grenadines",
    "Samoa",
    "San Marino",
    "Sao Tome and Principe",
    "Saudi Arabia",
    "Senegal",
    "Serbia",
    "Seychelles",
    "Sierra Leone",
    "Singapore",
    "Slovakia",
    "Slovenia",
    "Solomon Islands",
    "Somalia",
    "South Africa",
    "South Georgia and South Sandwich Islands",
    "South Korea",
    "Spain",
    "Sri Lanka",
    "Sudan",
    "Suriname",
    "Svalbard and Jan Mayen Islands",
    "Swaziland",
    "Sweden",
    "Switzerland",
    "Syria",
    "Taiwan",
    "Tajikistan",
    "Tanzania",
    "Thailand",
    "Timor-Leste (East Timor)",
    "Togo",
    "Tokelau",
    "Tonga",
    "Trinidad and Tobago",
    "Tunisia",
    "Turkey",
    "Turkmenistan",
    "Turks and Caicos Islands",
    "Tuvalu",
    "Uganda",
    "Ukraine",
    "United Arab Emirates",
    "United Kingdom",
    "United States",
    "Uruguay",
    "Uzbekistan",
    "Vanuatu",
    "Venezuela",
    "Vietnam",
    "Virgin Islands",
    "Wallis and Futuna Islands",
    "Yemen",
    "Zambia",
    "Zimbabwe",
};
// The build fails when the table's length changes from 232, so this count must be updated whenever
// a name is added or removed.
static_assert(std::size(countryNames) == 232);

// Maker names as offered in the Maker drop-down, in this order and with no added characters;
// entries that differ only in spelling or case are separate items.
const char *const makerNames[] = {
    "AC",
    "Acura",
    "Albar",
    "Alfa Romeo",
    "Alma",
    "Alpina",
    "Alpine",
    "ARO",
    "Ascari",
    "Asia",
    "Asia Motors",
    "Asquith",
    "Aster",
    "Aston Martin",
    "Audax",
    "Audi",
    "Austin",
    "Autobianchi",
    "Auverland",
    "Bajaj-Tempo",
    "Bandido",
    "Barkas",
    "Bedford",
    "Beetles Revival",
    "Beijing",
    "Bentley",
    "Bertone",
    "Binz",
    "Bitter",
    "BMW",
    "Bristol",
    "Bronto",
    "Bufori",
    "Bugatti",
    "Buick",
    "Cadilac",
    "Cadillac",
    "Callaway",
    "Carbodies",
    "Caterham",
    "Chamonix",
    "Chang an",
    "Chatenet",
    "Chevrolet",
    "Chrysler",
    "Citroen",
    "Cizeta",
    "Coggiola",
    "Comarth",
    "Cunningham",
    "Dacia",
    "Daewoo",
    "Daf",
    "Daihatsu",
    "Daimler",
    "Dallas",
    "Dare",
    "Datsun",
    "De la Chapelle",
    "De Tomaso",
    "De-lorean",
    "Design Performance",
    "Desoto",
    "Dioss",
    "Dodge",
    "Dongfeng",
    "Doninvest",
    "Dutton",
    "Eagle",
    "Ecora",
    "Edonis",
    "Elisar",
    "Everett-Morrison",
    "FAW",
    "Ferrari",
    "Fiat",
    "Finch Restaurations",
    "Ford",
    "Ford-usa",
    "Frogeye",
    "Fso",
    "GAZ",
    "Ginetta",
    "GMC",
    "Gordon",
    "GTD Supercars",
    "H.M.C. Sportscars",
    "Hauser",
    "Helem",
    "Heuliez",
    "Hindustan",
    "Holden",
    "Hommell",
    "Honda",
    "Hongqi",
    "Hummer",
    "Hurtan",
    "Hyundai",
    "IFA",
    "Ig",
    "Iguana",
    "Indigo",
    "Infiniti",
    "Innocenti",
    "Innotech",
    "irmscher",
    "Isdera",
    "Isle Cruiser",
    "Isuzu",
    "Iveco",
    "IVM",
    "Izh",
    "Jaguar",
    "Jeep",
    "Jensen",
    "Jimenez",
    "JPX",
    "Kaipan",
    "Kamaz",
    "Keinath",
    "Kia",
    "Koenigsegg",
    "Lada",
    "Lamborghini",
    "Lancia",
    "Land Rover",
    "ldv",
    "Lea-Francis",
    "Lexus",
    "Ligier",
    "Lincoln",
    "Lister",
    "London Taxis",
    "Lotus",
    "lti",
    "Lynx",
    "M&L Autospecialists",
    "Mahindra",
    "Man",
    "Marcos",
    "Marlin",
    "Maruti",
    "Maserati",
    "Matra",
    "maybach",
    "Mazda",
    "mcc",
    "McLaren",
    "Mega",
    "Mercedes",
    "mercedes-trucks",
    "Mercury",
    "metrocab",
    "MG",
    "Minelli",
    "Mini",
    "mini(p)",
    "Mitsubishi",
    "Mitsuoka",
    "monte-carlo",
    "Morgan",
    "morris",
    "moskvich",
    "Moszkvics",
    "MTX",
    "Nissan",
    "Noble",
    "Oldsmobile",
    "Omnicar",
    "Opel",
    "OSCA",
    "P.G.O.",
    "Pagani",
    "Panoz",
    "Parradine",
    "paykan",
    "perodua",
    "Peugeot",
    "Plymouth",
    "Pontiac",
    "Porsche",
    "Premier",
    "Proteus",
    "Proton",
    "puch",
    "puma",
    "Qvale",
    "RAF",
    "reliant",
    "Renault",
    "Rinspeed",
    "Rolls-Royce",
    "Ronart",
    "Rover",
    "Rudolph",
    "Rush",
    "Saab",
    "Saleen",
    "Samsung",
    "San",
    "Santana",
    "Saturn",
    "Sbarro",
    "Scheib",
    "Scion",
    "Seat",
    "seaz",
    "Sebring-Spyder",
    "Shanghai",
    "Shelby",
    "Shenlong",
    "Skoda",
    "Smart",
    "Spectre",
    "Spyker",
    "SsangYong",
    "ssang-yong",
    "Strathcarron",
    "Subaru",
    "Suzuki",
    "Talbo",
    "talbot",
    "Tata",
    "Tatra",
    "Tempo",
    "Tianjin",
    "Timmis",
    "Tofas",
    "Tommy Kaira",
    "tonggong",
    "Torrelaro",
    "Toyota",
    "Trabant",
    "Trasco",
    "triumph",
    "Troller",
    "TVR",
    "UAZ",
    "Unic",
    "ural",
    "Uri",
    "Vauxhall",
    "vaz",
    "vector",
    "Venturi",
    "vespa",
    "Vibraction",
    "vis",
    "Volkswagen",
    "Volvo",
    "vw-porsche",
    "Wartburg",
    "Weismann",
    "Westfield",
    "wiesman",
    "Xiali",
    "Yangcheng",
    "Yes",
    "Yunque",
    "zagato",
    "zastava",
    "Zato",
    "ZAZ",
    "Zender",
    "ZIL",
};
// The same length check as for the countries, here 265 names.
static_assert(std::size(makerNames) == 265);

// Every name first gets " \t" appended, and then both ends are adjusted. For example, "Albania"
// becomes "Albania \t", "Afghanistan \t" becomes "Afghanistan  \t", and "Zimbabwe \t" goes back to
// "Zimbabwe".
QStringList countryItems() {
    QStringList items;
    for (const char *name : countryNames)
        items << QString::fromLatin1(name) + QStringLiteral(" \t");
    // Inserting at size minus one puts the extra blank just before the tab, between the name and
    // the tab.
    items.first().insert(items.first().size() - 1, u' ');
    items.last().chop(2);
    return items;
}

// Produces 22 items. For each kind there are ten items, "manual - 3 speed" through "manual - 12
// speed", then "manual - other ()"; the same eleven follow for "automatic".
QStringList transmissionItems() {
    QStringList items;
    for (const char *kind : {"manual", "automatic"}) {
        for (int speeds = 3; speeds <= 12; ++speeds)
            items << QStringLiteral("%1 - %2 speed").arg(QLatin1String(kind)).arg(speeds);
        items << QStringLiteral("%1 - other ()").arg(QLatin1String(kind));
    }
    return items;
}

// No stored value may exceed what the scrambler takes: one Windows-1252
// byte for every character (a character outside it becomes "?").
constexpr int MaxFieldChars = 1020;

// Each line edit built here accepts at most MaxFieldChars characters, so typed text never exceeds
// the stored limit.
QLineEdit *edit(QWidget *parent, const char *name) {
    auto *e = named(new QLineEdit(parent), name);
    e->setMaxLength(MaxFieldChars);
    return e;
}

// The list is only a set of suggestions: the box is editable, and NoInsert keeps typed text out of
// the list. The text is cleared after addItems so that no item shows as chosen until FormShow or
// the user sets one. The minimum contents length sizes the box for 24 characters.
QComboBox *dropDown(QWidget *parent, const char *name, const QStringList &items) {
    auto *b = named(new QComboBox(parent), name);
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->addItems(items);
    b->setEditText(QString());
    b->lineEdit()->setMaxLength(MaxFieldChars);
    b->setMinimumContentsLength(24);
    return b;
}

// Reads the setting with an empty default and passes it through decodeProfileValue, so use it only
// for keys whose values are stored encoded.
QString settingText(const SettingKey &key) {
    return decodeProfileValue(settingsIni().readString(key, QString()));
}

// The vehicle file's section name, built once as a QString for every read and write below.
const QString Section = QLatin1String(online::VehicleProfileSection);
} // namespace

// Builds the widgets only; nothing is read from the settings until the dialog is shown. okbtn,
// cancelbtn and mandatorylbl are used here without being created, so they come from RecordDialog.
Tprofilefrm::Tprofilefrm(VehicleCommands &commands, QWidget *parent)
    : RecordDialog(QStringLiteral("profilefrm"), QStringLiteral("Profile"), commands, parent) {
    mandatorylbl->setText(QStringLiteral("It is mandatory to fill out all fields"));
    mandatorylbl->setObjectName(QStringLiteral("note1"));

    grp1 = named(new QGroupBox(QStringLiteral("Personal profile"), this), "grp1");
    // The user id is never editable here; the field only shows the stored or fallback id.
    userid = edit(grp1, "userid");
    userid->setEnabled(false);
    // Starts disabled; FormShow enables it only when no nickname is stored yet.
    nickname = edit(grp1, "nickname");
    nickname->setEnabled(false);
    password = edit(grp1, "password");
    password->setEchoMode(QLineEdit::Password);
    passwordagain = edit(grp1, "passwordagain");
    passwordagain->setEchoMode(QLineEdit::Password);
    // The country entries carry trailing blanks and a tab, so picking one puts that text in the
    // box, and okbtnClick stores it exactly as shown.
    country = dropDown(grp1, "country", countryItems());
    auto *personal = new QFormLayout(grp1);
    // Creates a QLabel from Latin-1 text and gives it a name through named.
    auto label = [](QWidget *parent, const char *name, const char *text) {
        return named(new QLabel(QLatin1String(text), parent), name);
    };
    personal->addRow(label(grp1, "useridlbl", "User ID"), userid);
    personal->addRow(label(grp1, "nicknamelbl", "Nickname"), nickname);
    personal->addRow(label(grp1, "passwordlbl", "Password"), password);
    personal->addRow(label(grp1, "passwordagainlbl", "Password again"), passwordagain);
    personal->addRow(label(grp1, "countrylbl", "Country"), country);

    grp2 = named(new QGroupBox(QStringLiteral("Vehicle profile"), this), "grp2");
    vehiclename = edit(grp2, "vehiclename");
    QStringList makers;
    for (const char *m : makerNames)
        makers << QString::fromLatin1(m);
    maker = dropDown(grp2, "maker", makers);
    model = edit(grp2, "model");
    fullmodelname = edit(grp2, "fullmodelname");
    productionyear = edit(grp2, "productionyear");
    transmission = dropDown(grp2, "transmission", transmissionItems());
    powerkw = edit(grp2, "powerkw");
    powerhp = edit(grp2, "powerhp");
    enginesize = edit(grp2, "enginesize");
    fueltype = dropDown(grp2, "fueltype",
                        {"Petrol, gasoline (95)", "Petrol, gasoline (98)", "Petrol, gasoline (E10)",
                         "Petrol, gasoline (E85)", "Diesel", "Other"});
    calculation =
        dropDown(grp2, "calculation", {"Litre / 100km", "MPG - US", "MPG - UK", "Litre / km"});
    auto *vehicle = new QFormLayout(grp2);
    vehicle->addRow(label(grp2, "vahiclenicknamelbl", "Vehicle nickname (custom)"), vehiclename);
    vehicle->addRow(label(grp2, "makerlbl", "Maker"), maker);
    vehicle->addRow(label(grp2, "modellbl", "Model"), model);
    vehicle->addRow(label(grp2, "modelnamelbl", "Full Model Name"), fullmodelname);
    vehicle->addRow(label(grp2, "yearlbl", "Production Year"), productionyear);
    vehicle->addRow(label(grp2, "transmissionlbl", "Transmission"), transmission);
    vehicle->addRow(label(grp2, "kwlbl", "Engine Power (kW)"), powerkw);
    vehicle->addRow(label(grp2, "hplbl", "Engine Power (HP)"), powerhp);
    vehicle->addRow(label(grp2, "cmlbl", "Engine Size (cm3)"), enginesize);
    vehicle->addRow(label(grp2, "fueltypelbl", "Fuel Type"), fueltype);
    vehicle->addRow(label(grp2, "fuelconslbl", "Fuel Consumption Calculation"), calculation);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okbtn);
    buttons->addWidget(cancelbtn);
    auto *column = new QVBoxLayout(this);
    column->addWidget(grp1);
    column->addWidget(grp2);
    column->addLayout(buttons);
    column->addWidget(mandatorylbl, 0, Qt::AlignRight);
    // SetFixedSize fixes the dialog to the layout's size hint, so it cannot be resized.
    column->setSizeConstraint(QLayout::SetFixedSize);
    // OK reaches okbtnClick through onClick under the name "okbtnClick"; Cancel is not connected
    // here.
    onClick(okbtn, "okbtnClick", [this] { okbtnClick(); });
}

void Tprofilefrm::showEvent(QShowEvent *event) {
    // It writes the settings and decodes what the vehicle's file holds:
    // either may fail, and the dialog still opens.
    handle("FormShow", [this] { FormShow(); });
    // The base class's showEvent runs only after the fields are filled.
    RecordDialog::showEvent(event);
}

void Tprofilefrm::FormShow() {
    // EnsureUserID runs before the UserID setting is read below as the fallback id.
    EnsureUserID();
    const SettingsIni &ini = settingsIni();
    // Prefers the decoded profile id; otherwise it shows the plain UserID setting, which is read
    // without decoding.
    userid->setText(ini.valueExists(Key::ProfileUserID) ? settingText(Key::ProfileUserID)
                                                        : ini.readString(Key::UserID, QString()));
    const bool named = ini.valueExists(Key::ProfileNickname);
    nickname->setText(named ? settingText(Key::ProfileNickname) : QString());
    // A stored nickname is shown and locked. With none stored, the field is empty and editable,
    // since okbtnClick writes the nickname only once.
    nickname->setEnabled(!named);
    const bool hasPassword = ini.valueExists(Key::ProfilePassword);
    for (QLineEdit *e : {password, passwordagain}) {
        // When a password is stored, both fields show the same placeholder. okbtnClick's checks
        // that they are non-empty and equal then pass, and the placeholder is never written
        // because the password key already exists.
        e->setText(hasPassword ? storedPasswordPlaceholder() : QString());
        e->setEnabled(!hasPassword);
    }
    country->setEditText(settingText(Key::ProfileCountry));

    // With no vehicle profile file, stored returns an empty string for every key, so all vehicle
    // fields come up empty and the name stays editable.
    const std::optional<IniFile> vehicle = openVehicleProfileIni(commands.files());
    auto stored = [&](const char *key) {
        return vehicle
                   ? decodeProfileValue(vehicle->readString(Section, QLatin1String(key), QString()))
                   : QString();
    };
    const bool vehicleNamed =
        vehicle && vehicle->valueExists(Section, QStringLiteral("Vehiclename"));
    vehiclename->setText(stored("Vehiclename"));
    // Only the vehicle name locks once stored; every other vehicle field stays editable.
    vehiclename->setEnabled(!vehicleNamed);
    maker->setEditText(stored("Maker"));
    model->setText(stored("Model"));
    fullmodelname->setText(stored("Fullmodelname"));
    productionyear->setText(stored("Productionyear"));
    transmission->setEditText(stored("Transmission"));
    powerkw->setText(stored("Powerkw"));
    powerhp->setText(stored("Powerhp"));
    enginesize->setText(stored("Enginesize"));
    fueltype->setEditText(stored("Fueltype"));
    calculation->setEditText(stored("Fuelcalculation"));
}

void Tprofilefrm::okbtnClick() {
    // The check fails silently: if any of these fields is empty or the two passwords differ, the
    // dialog just stays open with no message.
    if (password->text().isEmpty() || passwordagain->text().isEmpty() ||
        country->currentText().isEmpty() || password->text() != passwordagain->text() ||
        nickname->text().isEmpty())
        return;
    SettingsIni &ini = settingsIni();
    // Each of these three keys is written only while absent, so a later save keeps the first id,
    // nickname and password.
    if (!ini.valueExists(Key::ProfileUserID))
        ini.writeString(Key::ProfileUserID, encodeProfileValue(userid->text()));
    if (!ini.valueExists(Key::ProfileNickname))
        ini.writeString(Key::ProfileNickname, encodeProfileValue(nickname->text()));
    if (!ini.valueExists(Key::ProfilePassword))
        ini.writeString(Key::ProfilePassword,
                        profilePasswordValue(password->text(), settingText(Key::ProfileUserID)));
    // The country is the only personal value written on every save.
    ini.writeString(Key::ProfileCountry, encodeProfileValue(country->currentText()));

    // Without an open vehicle there is no file for the vehicle's part.
    std::optional<IniFile> vehicle = openVehicleProfileIni(commands.files());
    // With no vehicle file the personal part is already written, but the dialog is not accepted
    // and stays open.
    if (!vehicle)
        return;
    const std::pair<const char *, QString> fields[] = {
        {"Vehiclename", vehiclename->text()},
        {"Maker", maker->currentText()},
        {"Model", model->text()},
        {"Fullmodelname", fullmodelname->text()},
        {"Productionyear", productionyear->text()},
        {"Transmission", transmission->currentText()},
        {"Powerkw", powerkw->text()},
        {"Powerhp", powerhp->text()},
        {"Enginesize", enginesize->text()},
        {"Fueltype", fueltype->currentText()},
        {"Fuelcalculation", calculation->currentText()},
    };
    // The fields are written in table order, and the first empty one stops the loop. For example,
    // with Maker empty, Vehiclename is written, Maker and the later keys keep their old values,
    // and accept() is never reached.
    for (const auto &[key, text] : fields) {
        if (text.isEmpty())
            return;
        // Vehiclename is rewritten on every save, even when its field is locked and holds the
        // stored name.
        vehicle->writeString(Section, QLatin1String(key), encodeProfileValue(text));
    }
    accept();
}
