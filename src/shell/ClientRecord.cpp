#include "shell/ClientRecord.h"

#include <cmath>

#include "store/TableLayouts.h"

namespace tavo {

namespace {

struct TextField {
    const char* name;
    QString ClientRecord::*member;
};

const TextField kTextFields[] = {
    {"FNR", &ClientRecord::FNR},
    {"FIRMA", &ClientRecord::FIRMA},
    {"FIRMA_2", &ClientRecord::FIRMA_2},
    {"FIRMA_3", &ClientRecord::FIRMA_3},
    {"FNR_H", &ClientRecord::FNR_H},
    {"STRASSE", &ClientRecord::STRASSE},
    {"PLZ", &ClientRecord::PLZ},
    {"ORT", &ClientRecord::ORT},
    {"TELEFON", &ClientRecord::TELEFON},
    {"FAX", &ClientRecord::FAX},
    {"EMAIL", &ClientRecord::EMAIL},
    {"E_BIC", &ClientRecord::E_BIC},
    {"E_IBAN", &ClientRecord::E_IBAN},
    {"E_BEZEICH", &ClientRecord::E_BEZEICH},
    {"F_BIC", &ClientRecord::F_BIC},
    {"F_IBAN", &ClientRecord::F_IBAN},
    {"F_BEZEICH", &ClientRecord::F_BEZEICH},
    {"FI_NR", &ClientRecord::FI_NR},
    {"FI_AMT", &ClientRecord::FI_AMT},
    {"STNR", &ClientRecord::STNR},
    {"REF", &ClientRecord::REF},
    {"UID_NR", &ClientRecord::UID_NR},
    {"BILAN_MON", &ClientRecord::BILAN_MON},
    {"LAST_YEAR", &ClientRecord::LAST_YEAR},
    {"BRU_NET", &ClientRecord::BRU_NET},
    {"EIN_UEB", &ClientRecord::EIN_UEB},
    {"SOLL_IST", &ClientRecord::SOLL_IST},
    {"CURR", &ClientRecord::CURR},
    {"PASSW", &ClientRecord::PASSW},
};

struct BoolField {
    const char* name;
    bool ClientRecord::*member;
};

const BoolField kBoolFields[] = {
    {"M_TEILW", &ClientRecord::M_TEILW},
    {"M_KONTO", &ClientRecord::M_KONTO},
    {"ERI_W", &ClientRecord::ERI_W},
    {"M_GAST", &ClientRecord::M_GAST},
};

// The width of a field of the current layout (0 when unknown).
int FieldWidth(const char* name) {
    for (const xbase::FieldDef& f : LayoutFields(kClientMasterCreate)) {
        if (f.name == name) return f.length;
    }
    return 0;
}

const xbase::Value* Cell(const xbase::sql::Result& result, size_t row, const char* name) {
    const int column = result.ColumnIndex(name);
    if (column < 0) return nullptr;
    return &result.At(row, static_cast<size_t>(column));
}

QString Text(const xbase::sql::Result& result, size_t row, const char* name) {
    const xbase::Value* v = Cell(result, row, name);
    if (!v || v->IsNull()) return QString();
    QString text = QString::fromStdString(v->IsText() ? v->Text() : v->ToString());
    const int width = FieldWidth(name);
    if (width > 0) text.truncate(width);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

double Number(const xbase::sql::Result& result, size_t row, const char* name) {
    const xbase::Value* v = Cell(result, row, name);
    if (!v) return 0;
    if (v->IsNumber()) return v->Number();
    if (v->IsText()) return QString::fromStdString(v->Text()).trimmed().toDouble();
    return 0;
}

bool Flag(const xbase::sql::Result& result, size_t row, const char* name) {
    const xbase::Value* v = Cell(result, row, name);
    return v && v->IsBool() && v->Bool();
}

}  // namespace

ClientRecord ClientRecord::FromResult(const xbase::sql::Result& result, size_t row) {
    ClientRecord r;
    for (const TextField& f : kTextFields) r.*(f.member) = Text(result, row, f.name);
    for (const BoolField& f : kBoolFields) r.*(f.member) = Flag(result, row, f.name);
    r.CHANGE_Y = static_cast<int>(std::lround(Number(result, row, "CHANGE_Y")));
    r.P_COUNT = static_cast<int>(std::lround(Number(result, row, "P_COUNT")));
    r.KUM_PROZ = Number(result, row, "KUM_PROZ");
    r.BED_PROZ = Number(result, row, "BED_PROZ");
    for (int i = 0; i < 10; ++i) {
        const std::string name = "FM" + std::to_string(i);
        r.FM[static_cast<size_t>(i)] = Flag(result, row, name.c_str());
    }
    r.Derive();
    return r;
}

void ClientRecord::Derive() {
    NumberAndName = (FNR + QLatin1Char(' ') + FIRMA).left(34);
    PostalTown = (PLZ + QLatin1Char(' ') + ORT).left(20);
    bool ok = false;
    const int month = BILAN_MON.trimmed().toInt(&ok);
    ClosingMonth = ok && month >= 1 && month <= 12 ? month : 12;
    const bool surplus = EIN_UEB.trimmed() == QLatin1String("U");
    PositiveResultCaption =
        surplus ? QStringLiteral("Einnahmenüberschuss") : QStringLiteral("Gewinn");
    NegativeResultCaption =
        surplus ? QStringLiteral("Werbungskostenüberschuss") : QStringLiteral("Verlust");
}

}  // namespace tavo
