/*
 * Moves asset values between the raw bytes of a table record and typed C++ members. The
 * constructor resolves every column name to its index once, and all later access uses these
 * indexes. Read and Write run over the whole column list and pick the conversion by member type,
 * whereas ReadCarry and WriteCarry touch just the fields of the year transfer. Numbers try the
 * quick decimal routines first and fall back to the table's own decoding and encoding. The record
 * buffers belong to the caller.
 */
#include "years/AssetFields.h"

#include <cmath>
#include <string>
#include <variant>

#include "store/TableLayouts.h"
#include "xbase/FileNames.h"
#include "xbase/XbaseError.h"
#include "years/FastDecimal.h"

namespace tavo {

namespace {

// A value that does not decode as text gives an empty string, not an error.
QString TextOf(const xbase::DbfTable& table, const char* record, int field) {
    const xbase::Value v = table.DecodeField(record, field);
    return v.IsText() ? QString::fromStdString(v.Text()) : QString();
}

void SetText(const xbase::DbfTable& table, char* record, int field, const QString& text) {
    table.EncodeField(record, field, xbase::Value(text.toStdString()));
}

// A null date is encoded as an empty value, so clearing a date in the record also clears the
// field.
void SetDate(const xbase::DbfTable& table, char* record, int field, const xbase::Date& date) {
    table.EncodeField(record, field, date.IsNull() ? xbase::Value() : xbase::Value(date));
}

// A field of the asset table: its name, the member of AssetFields that holds its index and the
// member of AssetRecord it reads into and writes from.
struct AssetColumn {
    const char* name;
    // Pointers to members let one loop fill the indexes and another read or write the values, with
    // no code per field.
    int AssetFields::*index;
    // The alternative held here selects the overload of ReadInto or WriteFrom. A member of a new
    // type needs a new alternative and an overload in both.
    std::variant<QString AssetRecord::*, xbase::Date AssetRecord::*, double AssetRecord::*,
                 int AssetRecord::*, bool AssetRecord::*>
        member;
};

// One identifier supplies the column name, the index member and the record member, so the three
// must be spelled alike. A new column needs a member of that name in both classes.
#define TAVO_ASSET_COLUMN(field) \
    { #field, &AssetFields::field, &AssetRecord::field }
// The fields in table order: a missing one and a bad value are reported in this order.
const AssetColumn kColumns[] = {
    TAVO_ASSET_COLUMN(INVENT_NR),  TAVO_ASSET_COLUMN(BEZEICHNUN), TAVO_ASSET_COLUMN(GRUPPEN_NR),
    TAVO_ASSET_COLUMN(GRUPPEN_ZE), TAVO_ASSET_COLUMN(FIRMA),      TAVO_ASSET_COLUMN(ANSCHRIFT),
    TAVO_ASSET_COLUMN(ZUG_DATUM),  TAVO_ASSET_COLUMN(INB_DATUM),  TAVO_ASSET_COLUMN(ABG_DATUM),
    TAVO_ASSET_COLUMN(NUTZDAUER),  TAVO_ASSET_COLUMN(REST_ND),    TAVO_ASSET_COLUMN(AFA_PROZ),
    TAVO_ASSET_COLUMN(ANSCH_WERT), TAVO_ASSET_COLUMN(ANSCH_OLD),  TAVO_ASSET_COLUMN(A_JAHR),
    TAVO_ASSET_COLUMN(BUCHW_ALT),  TAVO_ASSET_COLUMN(AFA_BETRAG), TAVO_ASSET_COLUMN(AFA_KUM),
    TAVO_ASSET_COLUMN(BUCHW_NEU),  TAVO_ASSET_COLUMN(BUCHW_RECH), TAVO_ASSET_COLUMN(REST_ABSCH),
    TAVO_ASSET_COLUMN(SOND_ABSCH), TAVO_ASSET_COLUMN(SOND_JAHR),  TAVO_ASSET_COLUMN(VORZ_ABSCH),
    TAVO_ASSET_COLUMN(VORZ_PROZ),  TAVO_ASSET_COLUMN(VORZ_JAHR),  TAVO_ASSET_COLUMN(AFA_FOLGE),
    TAVO_ASSET_COLUMN(IFB_PROZ),   TAVO_ASSET_COLUMN(TEILW_BETR), TAVO_ASSET_COLUMN(CURRENCY),
    TAVO_ASSET_COLUMN(AFA_ART),    TAVO_ASSET_COLUMN(MERKER),     TAVO_ASSET_COLUMN(FBIG),
};
#undef TAVO_ASSET_COLUMN

// Reads one field of the record bytes into the member of its type.
struct ReadInto {
    const AssetFields& fields;
    const char* record;
    int field;
    AssetRecord& a;

    void operator()(QString AssetRecord::*m) const { a.*m = TextOf(fields.Table(), record, field); }
    void operator()(xbase::Date AssetRecord::*m) const { a.*m = fields.DateOf(record, field); }
    void operator()(double AssetRecord::*m) const { a.*m = fields.Number(record, field); }
    void operator()(int AssetRecord::*m) const {
        // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3, where a plain
        // cast would give 2.
        a.*m = static_cast<int>(std::lround(fields.Number(record, field)));
    }
    void operator()(bool AssetRecord::*m) const {
        const xbase::Value v = fields.Table().DecodeField(record, field);
        // A logical field that holds no boolean value reads as false.
        a.*m = v.IsBool() && v.Bool();
    }
};

// Writes the member of its type into one field of the record bytes.
struct WriteFrom {
    const AssetFields& fields;
    char* record;
    int field;
    const AssetRecord& a;

    void operator()(QString AssetRecord::*m) const { SetText(fields.Table(), record, field, a.*m); }
    void operator()(xbase::Date AssetRecord::*m) const {
        SetDate(fields.Table(), record, field, a.*m);
    }
    void operator()(double AssetRecord::*m) const { fields.SetNumber(record, field, a.*m); }
    // The int is widened to double and takes the same path as the amounts.
    void operator()(int AssetRecord::*m) const { fields.SetNumber(record, field, a.*m); }
    void operator()(bool AssetRecord::*m) const {
        fields.Table().EncodeField(record, field, xbase::Value(a.*m));
    }
};

}  // namespace

bool HasCurrentAssetLayout(const xbase::DbfTable& table) {
    const auto& expected = LayoutFields(kAssetTableCreate);
    const auto& actual = table.Fields();
    // Must come before the loop, which uses one index for both lists. The order of the fields
    // counts too, because fields are compared place by place.
    if (actual.size() != expected.size()) return false;
    for (size_t i = 0; i < actual.size(); ++i) {
        // Names may differ in case; type, length and decimals must be equal, as a different width
        // would shift the bytes of the fields behind it.
        if (!xbase::EqualsNoCase(actual[i].name, expected[i].name) ||
            actual[i].type != expected[i].type || actual[i].length != expected[i].length ||
            actual[i].decimals != expected[i].decimals)
            return false;
    }
    return true;
}

// Keeps a reference to the table, which must therefore outlive this object. A missing column
// throws here, so a finished object has a valid index for each listed column.
AssetFields::AssetFields(const xbase::DbfTable& table) : m_table(table) {
    for (const AssetColumn& c : kColumns) this->*c.index = Require(c.name);
}

int AssetFields::Require(std::string_view name) const {
    const int index = m_table.FieldIndex(name);
    if (index < 0)
        throw xbase::XbaseError(m_table.Path().string(),
                                "das Feld " + std::string(name) + " der Anlagentabelle fehlt");
    return index;
}

double AssetFields::Number(const char* record, int field) const {
    double value = 0;
    // Settles blanks as 0 and plain numbers of up to 15 digits. A false result means only that the
    // quick path gave up, so the table's decoder decides next whether the text is a number.
    if (ParseFixedNumber(Raw(record, field), value)) return value;
    if (!m_table.DecodeNumber(record, field, value))
        throw xbase::XbaseError(m_table.Path().string(),
                                "Feld " + m_table.Fields()[static_cast<size_t>(field)].name +
                                    " enthält '" + std::string(Raw(record, field)) +
                                    "', das ist keine Zahl");
    return value;
}

void AssetFields::SetNumber(char* record, int field, double value) const {
    const xbase::FieldDef& f = m_table.Fields()[static_cast<size_t>(field)];
    // For 1234.5 in a field of width 10 with 2 decimals this writes three blanks and "1234.50".
    // When it returns false it has not touched the field, so the general encoding starts from
    // unchanged bytes.
    if (f.type == 'N' && FormatFixedNumber(value, f.length, f.decimals, record + f.offset)) return;
    m_table.EncodeField(record, field, xbase::Value(value));
}

// Throws with the table path, the field name and the raw text, so that the bad record can be
// found.
xbase::Date AssetFields::DateOf(const char* record, int field) const {
    xbase::Date date;
    if (!xbase::Date::FromDbf(Raw(record, field), date))
        throw xbase::XbaseError(m_table.Path().string(),
                                "Feld " + m_table.Fields()[static_cast<size_t>(field)].name +
                                    " enthält '" + std::string(Raw(record, field)) +
                                    "', das ist kein Datum");
    return date;
}

// Decodes only what the transfer rules use; a bad value in another column, such as INB_DATUM, goes
// unnoticed here but would make Read throw.
CarryRecord AssetFields::ReadCarry(const char* record) const {
    CarryRecord r;
    r.GRUPPEN_ZE = Letter(record, GRUPPEN_ZE);
    r.AFA_ART = Letter(record, AFA_ART);
    r.MERKER = Letter(record, MERKER);
    r.ZUG_DATUM = DateOf(record, ZUG_DATUM);
    r.REST_ND = Number(record, REST_ND);
    r.ANSCH_WERT = Number(record, ANSCH_WERT);
    r.ANSCH_OLD = Number(record, ANSCH_OLD);
    r.BUCHW_ALT = Number(record, BUCHW_ALT);
    r.AFA_BETRAG = Number(record, AFA_BETRAG);
    r.AFA_KUM = Number(record, AFA_KUM);
    r.BUCHW_NEU = Number(record, BUCHW_NEU);
    r.BUCHW_RECH = Number(record, BUCHW_RECH);
    r.REST_ABSCH = Number(record, REST_ABSCH);
    r.SOND_ABSCH = Number(record, SOND_ABSCH);
    r.VORZ_ABSCH = Number(record, VORZ_ABSCH);
    r.VORZ_PROZ = Number(record, VORZ_PROZ);
    r.AFA_FOLGE = Number(record, AFA_FOLGE);
    r.TEILW_BETR = Number(record, TEILW_BETR);
    // Trailing blanks of the fixed-width field are dropped, so that the padded text compares equal
    // to the plain "EUR" the rules assign.
    const std::string_view currency = Raw(record, CURRENCY);
    r.CURRENCY.assign(currency.data(), currency.size());
    while (!r.CURRENCY.empty() && r.CURRENCY.back() == ' ') r.CURRENCY.pop_back();
    return r;
}

// `before` must be what ReadCarry gave for these same bytes, since a field equal in both is
// skipped. ZUG_DATUM is input for the rules and is not written back.
void AssetFields::WriteCarry(char* record, const CarryRecord& before,
                             const CarryRecord& after) const {
    const struct {
        double CarryRecord::*member;
        int field;
    } numbers[] = {
        {&CarryRecord::REST_ND, REST_ND},       {&CarryRecord::ANSCH_WERT, ANSCH_WERT},
        {&CarryRecord::ANSCH_OLD, ANSCH_OLD},   {&CarryRecord::BUCHW_ALT, BUCHW_ALT},
        {&CarryRecord::AFA_BETRAG, AFA_BETRAG}, {&CarryRecord::AFA_KUM, AFA_KUM},
        {&CarryRecord::BUCHW_NEU, BUCHW_NEU},   {&CarryRecord::BUCHW_RECH, BUCHW_RECH},
        {&CarryRecord::REST_ABSCH, REST_ABSCH}, {&CarryRecord::SOND_ABSCH, SOND_ABSCH},
        {&CarryRecord::VORZ_ABSCH, VORZ_ABSCH}, {&CarryRecord::VORZ_PROZ, VORZ_PROZ},
        {&CarryRecord::AFA_FOLGE, AFA_FOLGE},   {&CarryRecord::TEILW_BETR, TEILW_BETR},
    };
    for (const auto& n : numbers) {
        // Skipping equal values saves the formatting and keeps the bytes as they were: a blank
        // amount reads as 0 and stays blank if it is still 0 afterwards.
        if (before.*n.member != after.*n.member) SetNumber(record, n.field, after.*n.member);
    }
    // The letters are single bytes, so they are stored directly without a comparison or the
    // encoder.
    record[Offset(GRUPPEN_ZE)] = after.GRUPPEN_ZE;
    record[Offset(AFA_ART)] = after.AFA_ART;
    record[Offset(MERKER)] = after.MERKER;
    if (before.CURRENCY != after.CURRENCY)
        m_table.EncodeField(record, CURRENCY, xbase::Value(after.CURRENCY));
}

AssetRecord AssetFields::Read(const char* record) const {
    AssetRecord a;
    // Runs in the order of kColumns, so with several bad numbers or dates the first in that order
    // is the one reported.
    for (const AssetColumn& c : kColumns)
        std::visit(ReadInto{*this, record, this->*c.index, a}, c.member);
    return a;
}

// Writes every listed column, changed or not. Bytes of columns outside the list keep their
// content, so the buffer should already hold a valid record. If encoding one column throws, the
// columns before it have already been written.
void AssetFields::Write(char* record, const AssetRecord& a) const {
    for (const AssetColumn& c : kColumns)
        std::visit(WriteFrom{*this, record, this->*c.index, a}, c.member);
}

}  // namespace tavo
