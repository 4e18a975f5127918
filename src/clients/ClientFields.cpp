/*
 * Holds the client editor's fields as a map from field name to value and moves them between the
 * editor and a client-master record. One table of names and kinds drives the start values of a new
 * client and the reading of an existing record, so both give a map with the same keys. Edits then
 * change single entries, the save rules fill gaps and settle dependent fields, and the write-back
 * puts the values into a record, optionally only those that differ from an earlier copy.
 * DefaultCurrency has to run before ApplySaveRules, which would otherwise fill a blank CURR with
 * "EUR" whatever the year.
 */
#include "clients/ClientFields.h"

#include "store/TableNames.h"

namespace tavo {

namespace {

enum class Kind { Text, Number, Flag };

struct FieldSpec {
    const char* name;
    Kind kind;
};

// The editor's fields in layout order.
constexpr FieldSpec kFields[] = {
    {"FNR", Kind::Text},        {"FIRMA", Kind::Text},      {"FIRMA_2", Kind::Text},
    {"FIRMA_3", Kind::Text},    {"FNR_H", Kind::Text},      {"STRASSE", Kind::Text},
    {"PLZ", Kind::Text},        {"ORT", Kind::Text},        {"FI_NR", Kind::Text},
    {"FI_AMT", Kind::Text},     {"STNR", Kind::Text},       {"REF", Kind::Text},
    {"UID_NR", Kind::Text},     {"BILAN_MON", Kind::Text},  {"LAST_YEAR", Kind::Text},
    {"CHANGE_Y", Kind::Number}, {"BRU_NET", Kind::Text},    {"EIN_UEB", Kind::Text},
    {"SOLL_IST", Kind::Text},   {"CURR", Kind::Text},       {"KUM_PROZ", Kind::Number},
    {"M_TEILW", Kind::Flag},    {"M_KONTO", Kind::Flag},    {"ERI_W", Kind::Flag},
    {"M_GAST", Kind::Flag},     {"BED_PROZ", Kind::Number}, {"P_COUNT", Kind::Number},
    {"PASSW", Kind::Text},      {"FM0", Kind::Flag},        {"FM1", Kind::Flag},
    {"FM2", Kind::Flag},        {"FM3", Kind::Flag},        {"FM4", Kind::Flag},
    {"FM5", Kind::Flag},        {"FM6", Kind::Flag},        {"FM7", Kind::Flag},
    {"FM8", Kind::Flag},        {"FM9", Kind::Flag},
};

// Get returns a reference, so a name that is not in the map needs an object that outlives the
// call.
const xbase::Value kEmpty;

// Null and text made only of white space are blank. A number 0 or a false flag is a value and is
// not blank.
bool IsBlank(const xbase::Value& v) {
    return v.IsNull() || (v.IsText() && QString::fromStdString(v.Text()).trimmed().isEmpty());
}

}  // namespace

const std::vector<std::string>& ClientFields::Names() {
    // Built on the first call and kept for the rest of the program, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const FieldSpec& f : kFields) out.emplace_back(f.name);
        return out;
    }();
    return names;
}

ClientFields ClientFields::NewClient(const QString& number, int currentYear) {
    ClientFields c;
    for (const FieldSpec& f : kFields) {
        // Each field starts with a value of its own kind, so a new client has no null among these
        // fields.
        switch (f.kind) {
            case Kind::Text:
                c.m_values[f.name] = xbase::Value(std::string());
                break;
            case Kind::Number:
                c.m_values[f.name] = xbase::Value(0.0);
                break;
            case Kind::Flag:
                c.m_values[f.name] = xbase::Value(false);
                break;
        }
    }
    c.SetText("FNR", number);
    c.SetText("LAST_YEAR", QString::number(currentYear));
    c.SetText("CURR", CurrencyOfYear(currentYear));
    c.SetText("BILAN_MON", QStringLiteral("12"));
    c.SetText("BRU_NET", QStringLiteral("N"));
    c.SetText("EIN_UEB", QStringLiteral("E"));
    c.SetText("SOLL_IST", QStringLiteral("0"));
    return c;
}

ClientFields ClientFields::FromRecord(const xbase::Record& record) {
    ClientFields c;
    const xbase::DbfTable* table = record.Table();
    for (const FieldSpec& f : kFields) {
        // Without a table the index is -1 and the field gets a default value. The key is entered
        // all the same, because operator== compares the keys as well as the values.
        const int index = table ? table->FieldIndex(f.name) : -1;
        c.m_values[f.name] = index >= 0 ? record.Get(index) : xbase::Value();
    }
    return c;
}

const xbase::Value& ClientFields::Get(std::string_view field) const {
    const auto it = m_values.find(field);
    return it == m_values.end() ? kEmpty : it->second;
}

void ClientFields::Set(std::string_view field, const xbase::Value& value) {
    // A name outside kFields is accepted too, and WriteTo then writes it if the record's table has
    // such a field.
    m_values[std::string(field)] = value;
}

QString ClientFields::Text(std::string_view field) const {
    const xbase::Value& v = Get(field);
    // A number or flag gives an empty string here, not its digits, so only text fields can be read
    // this way.
    return v.IsText() ? QString::fromStdString(v.Text()) : QString();
}

void ClientFields::SetText(std::string_view field, const QString& text) {
    Set(field, xbase::Value(text.toStdString()));
}

void ClientFields::ApplySaveRules() {
    const auto defaultText = [this](const char* field, const char* value) {
        if (IsBlank(Get(field))) SetText(field, QString::fromLatin1(value));
    };
    defaultText("BILAN_MON", "12");
    defaultText("CURR", "EUR");
    defaultText("BRU_NET", "N");
    defaultText("EIN_UEB", "E");
    defaultText("SOLL_IST", "0");
    // The length is measured without surrounding blanks, but a number that stays is kept as it
    // was. "ATU12345678" has 11 characters and stays; "DE12345678" has 10 and is cleared.
    if (Text("UID_NR").trimmed().size() <= 10) SetText("UID_NR", QString());
    // Runs after the default for EIN_UEB, so a blank one counts as "E" here. The comparison is
    // exact: "u" does not trigger the rule.
    if (Text("EIN_UEB") == QLatin1String("U")) {
        Set("M_GAST", xbase::Value(false));
        Set("KUM_PROZ", xbase::Value(0.0));
        Set("BED_PROZ", xbase::Value(0.0));
    }
}

void ClientFields::DefaultCurrency(int currentYear) {
    if (IsBlank(Get("CURR"))) SetText("CURR", CurrencyOfYear(currentYear));
}

void ClientFields::WriteTo(xbase::Record& record, const ClientFields* original) const {
    const xbase::DbfTable* table = record.Table();
    for (const auto& [name, value] : m_values) {
        // A field the original lacks is compared with the empty value. If only CURR went from
        // "ATS" to "EUR", only CURR is set, and the record's other fields keep what they hold at
        // that moment.
        if (original && original->Get(name) == value) continue;
        const int index = table ? table->FieldIndex(name) : -1;
        // Fields are set in the map's name order, not in layout order. When one throws, those
        // before it are already in the record.
        if (index >= 0) record.Set(index, value);
    }
}

QList<std::pair<QString, QString>> ClosingMonthItems() {
    static const char* const kNames[] = {"Jänner",    "Februar", "März",     "April",
                                         "Mai",       "Juni",    "Juli",     "August",
                                         "September", "Oktober", "November", "Dezember"};
    QList<std::pair<QString, QString>> items;
    for (int m = 1; m <= 12; ++m)
        items.append({QStringLiteral("%1").arg(m, 2), QString::fromUtf8(kNames[m - 1])});
    return items;
}

QList<int> FirstYearChoices(int currentYear) {
    return {currentYear, currentYear - 1, currentYear - 2, currentYear - 3};
}

}  // namespace tavo
