#pragma once

// Small tables of one client year in a temporary directory, created with the program's own
// CREATE TABLE statements: client master, asset and group table of 2024, the sibling's booking
// journal.

#include <string>
#include <vector>

#include "TestUtil.h"
#include "xbase/DbfTable.h"
#include "xbase/sql/Connection.h"
#include "xbase/sql/Literal.h"

namespace xbase::testing {

inline const char* const kClientMasterLayout =
    "CREATE TABLE \"%s\"(FNR         char( 3), FIRMA       char(30), FIRMA_2     char(30), "
    "FIRMA_3     char(30), FNR_H       char( 1), STRASSE     char(30), PLZ         char( 4), "
    "ORT         char(15), TELEFON     char(20), FAX         char(20), EMAIL       char(45), "
    "E_BIC       char(11), E_IBAN      char(24), E_BEZEICH   char(40), F_BIC       char(11), "
    "F_IBAN      char(24), F_BEZEICH   char(40), FI_NR       char( 2), FI_AMT      char(36), "
    "STNR        char( 8), REF         char( 5), UID_NR      char(11), BILAN_MON   char( 2), "
    "LAST_YEAR   char( 4), CHANGE_Y    numeric( 4,0), BRU_NET     char( 1), EIN_UEB     char( 1), "
    "SOLL_IST    char( 1), CURR        char( 3), KUM_PROZ    numeric( 5,2), M_TEILW     logical, "
    "M_KONTO     logical, ERI_W       logical, M_GAST      logical, BED_PROZ    numeric( 5,2), "
    "P_COUNT     numeric( 3,0), PASSW       char(12), FM0         logical, FM1         logical, "
    "FM2         logical, FM3         logical, FM4         logical, FM5         logical, "
    "FM6         logical, FM7         logical, FM8         logical, FM9         logical)";

inline const char* const kAssetLayout =
    "CREATE TABLE \"%s\" (INVENT_NR   char( 5), BEZEICHNUN  char(30), GRUPPEN_NR  char( 3), "
    "GRUPPEN_ZE  char( 1), FIRMA       char(30), ANSCHRIFT   char(40), ZUG_DATUM   date, "
    "INB_DATUM   date, ABG_DATUM   date, NUTZDAUER   numeric( 6,2), REST_ND     numeric( 5,2), "
    "AFA_PROZ    numeric( 6,2), ANSCH_WERT  numeric(12,2), ANSCH_OLD   numeric(12,2), "
    "A_JAHR      numeric( 4,0), BUCHW_ALT   numeric(12,2), AFA_BETRAG  numeric(12,2), "
    "AFA_KUM     numeric(12,2), BUCHW_NEU   numeric(12,2), BUCHW_RECH  numeric(12,2), "
    "REST_ABSCH  numeric(12,2), SOND_ABSCH  numeric(12,2), SOND_JAHR   numeric( 4,0), "
    "VORZ_ABSCH  numeric(12,2), VORZ_PROZ   numeric( 6,2), VORZ_JAHR   numeric( 4,0), "
    "AFA_FOLGE   numeric(12,2), IFB_PROZ    numeric( 2,0), TEILW_BETR  numeric(12,2), "
    "CURRENCY    char( 3), AFA_ART     char( 1), MERKER      char( 1), FBIG        logical)";

inline const char* const kGroupLayout =
    "CREATE TABLE \"%s\" (GRUPPEN_NR  char( 3), G_BE        char(35), G_Z         char( 1), "
    "G_CURR      char( 3), G_WERT      numeric(12,2), G_WERT_NEU  numeric(12,2), "
    "G_BUCH_ALT  numeric(12,2), G_AFA       numeric(12,2), G_AFA_KUM   numeric(12,2), "
    "G_BUCH_NEU  numeric(12,2), G_REST      numeric(12,2), G_SOND      numeric(12,2), "
    "G_VORZ      numeric(12,2), G_AFA_1     numeric(12,2), G_BUCH_1    numeric(12,2), "
    "G_AFA_2     numeric(12,2), G_BUCH_2    numeric(12,2), G_AFA_3     numeric(12,2), "
    "G_BUCH_3    numeric(12,2), G_AFA_4     numeric(12,2), G_BUCH_4    numeric(12,2), "
    "G_AFA_5     numeric(12,2), G_BUCH_5    numeric(12,2), G_IFB_BET   numeric(12,2), "
    "G_TEILW     numeric(12,2), G_REC_NEU   numeric( 5,0), SREC        numeric( 6,0))";

inline const char* const kDocumentTypeLayout =
    "CREATE TABLE \"%s\"(BBA         char( 2), ABE_LANG    char(40), AART        logical, "
    "ACO         logical, ASALDO      logical, ANR         char( 6), ABR         numeric(15,2), "
    "ABR_H       numeric(15,2), ASA_A       numeric(15,2), ASA_H       numeric(15,2), "
    "AFWC        char( 3), AM1         char( 1), SREC        numeric( 5,0))";

inline const char* const kAccountGroupLayout =
    "CREATE TABLE \"%s\"(GNR         char( 3), GBE         char(40), GART        char( 1), "
    "GAUS        numeric(15,2), GEIN        numeric(15,2), GEJ         logical, "
    "SDEL        logical, SREC        numeric( 5,0))";

inline const char* const kAccountLayout =
    "CREATE TABLE \"%s\"(KNR         char( 4), KBE         char(40), KART        char( 1), "
    "KMS         char( 1), KSZ         char( 1), KVS         char( 1), KEA         char( 1), "
    "GNR         char( 3), KKZ         char( 4), KBR         numeric(15,2), "
    "KNE         numeric(15,2), KST         numeric(15,2), KBR_H       numeric(15,2), "
    "KNE_H       numeric(15,2), KST_H       numeric(15,2), KTE         char(30), "
    "KBR_VOR     numeric(15,2), KM1         char( 1), KM2         char( 1), KKU         logical, "
    "KL1         logical, KL2         logical, KL3         logical, SDEL        logical, "
    "SREC        numeric( 5,0))";

inline const char* const kBookingLayout =
    "CREATE TABLE \"%s\" (JAHR          char( 4), KNR           char( 4), BBA           char( 2), "
    "BZZ           char( 1), BBN           char( 4), BDA           date, BBD           date, "
    "BMO           char( 2), CHRON         char(12), BTE           char(30), "
    "BTE_2         char(30), BBR           numeric(15,2), BST           numeric(15,4), "
    "BST_1         numeric(15,4), BNE           numeric(15,2), BBR_H1        numeric(15,2), "
    "BBR_H2        numeric(15,2), BBR_SPL       numeric(15,2), BSA           numeric(15,2), "
    "KMS           char( 1), PROZ          numeric( 6,2), BSZ           char( 1), "
    "BMZ           char( 1), BEA           char( 1), BART          char( 1), "
    "BFWC          char( 3), BMM           char( 1), UID           char(14), "
    "REC           numeric( 5,0), REC_NO        numeric( 6,0), BM1           numeric( 2,0), "
    "BM2           numeric( 1,0), BM3           numeric( 1,0))";

// The format's one "%s" replaced by a file name.
inline std::string WithName(const char* format, const std::string& name) {
    std::string s = format;
    s.replace(s.find("%s"), 2, name);
    return s;
}

inline std::string Join(const std::vector<std::string>& parts) {
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) s += (i ? ", " : "") + parts[i];
    return s;
}

class SqlTables {
public:
    SqlTables() : db(dir.Path()) {
        using sql::Literal;
        db.Execute(WithName(kClientMasterLayout, "EAFSTAXY.DBF"));
        struct Client {
            const char* fnr;
            const char* firma;
            const char* bruNet;
            const char* passw;
            const char* lastYear;
            const char* bilanMon;
            int changeY;
        };
        const Client clients[] = {{"900", "Zöllner GmbH", "B", "", "2024", "12", 0},
                                  {"001", "Apfel KG", "N", "geheim", "2024", "12", 0},
                                  {"002", "bäckerei Huber", "B", "", "2023", " 6", 2020},
                                  {"003", "Ärzte Zentrum", "N", "", "2024", "12", 0}};
        for (const Client& c : clients) {
            db.Execute(
                "INSERT INTO \"EAFSTAXY.DBF\" (fnr,firma,bru_net,passw,last_year,bilan_mon,"
                "change_y) VALUES (" +
                Join({Literal(c.fnr), Literal(c.firma), Literal(c.bruNet), Literal(c.passw),
                      Literal(c.lastYear), Literal(c.bilanMon), std::to_string(c.changeY)}) +
                ")");
        }

        db.Execute(WithName(kAssetLayout, "F900Y24U.DBF"));
        struct Asset {
            const char* nr;
            const char* text;
            const char* group;
            const char* kind;
            const char* firma;
            const char* zug;
            const char* abg;
            double wert, alt, afa, neu, rest;
            const char* merker;
            bool fbig;
        };
        const Asset assets[] = {
            {"    1", "PC", " 12", "1", "Apfel KG", "15.03.2024", "", 1200, 0, 200, 1000, 0, "Z",
             true},
            {"    2", "Drucker", " 12", "5", "Anton", "01.06.2023", "", 500, 400, 100, 300, 0, "L",
             false},
            {"    3", "Auto", "  5", "2", "", "10.10.2020", "30.06.2024", 30000, 10000, 2000, 0,
             8000, "A", false},
            {"    4", "Regal", "999", "1", "Möbel Müller", "02.01.2024", "", 800, 0, 80, 720, 0,
             "Z", true},
            {"   10", "Tisch", " 40", "1", "apfel kg", "05.05.2019", "", 1000, 600, 100, 500, 0,
             "U", false},
            {"    5", "Gelöscht", " 12", "1", "Apfel KG", "01.02.2024", "", 99999, 0, 0, 99999, 0,
             "Z", true},
        };
        for (const Asset& a : assets) {
            db.Execute(
                "INSERT INTO \"F900Y24U.DBF\" (invent_nr,bezeichnun,gruppen_nr,gruppen_ze,"
                "firma,zug_datum,abg_datum,ansch_wert,buchw_alt,afa_betrag,buchw_neu,"
                "rest_absch,merker,afa_art,currency,fbig) VALUES (" +
                Join({Literal(a.nr), Literal(a.text), Literal(a.group), Literal(a.kind),
                      Literal(a.firma), Literal(a.zug), Literal(a.abg), Num(a.wert), Num(a.alt),
                      Num(a.afa), Num(a.neu), Num(a.rest), Literal(a.merker), "'L'", "'EUR'",
                      a.fbig ? "TRUE" : "FALSE"}) +
                ")");
        }
        // The last one is deleted and must stay invisible.
        DbfTable::Open(dir / "F900Y24U.DBF")->Delete(6);

        db.Execute(WithName(kGroupLayout, "F900Y24P.DBF"));
        const char* const groups[][3] = {
            {"  5", "Fahrzeuge", "1"}, {" 12", "EDV", "3"}, {" 30", "Leer", "0"}};
        for (const auto& g : groups) {
            db.Execute("INSERT INTO \"F900Y24P.DBF\" (gruppen_nr,g_be,g_z,g_curr,srec) VALUES (" +
                       Join({Literal(g[0]), Literal(g[1]), "'1'", "'ATS'", g[2]}) + ")");
        }
        db.Execute(
            "INSERT INTO \"F900Y24P.DBF\" (gruppen_nr,g_be,g_z,g_curr,srec) VALUES "
            "('999','Interim','4','ATS',1)");

        db.Execute(WithName(kBookingLayout, "A900Y24U.DBF"));
        const char* const bookings[][3] = {{"000000000001", "Miete", "21"},
                                           {"000000000002", "Büro", "1"},
                                           {"000000000003", "Leer", "NULL"},
                                           {"000000000004", "Porto", "3"}};
        for (const auto& b : bookings) {
            db.Execute("INSERT INTO \"A900Y24U.DBF\" (jahr,chron,bte,bm1) VALUES ('2024'," +
                       Join({Literal(b[0]), Literal(b[1]), b[2]}) + ")");
        }
    }

    static std::string Num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        return buf;
    }

    // The values of one column, joined by "|"; column "*" gives the first row's values.
    static std::string Column(const sql::Result& r, const std::string& column) {
        std::string s;
        if (column == "*") {
            for (size_t c = 0; c < r.ColumnCount() && r.RowCount() > 0; ++c)
                s += (c ? "|" : "") + r.At(0, c).ToString();
            return s;
        }
        for (size_t i = 0; i < r.RowCount(); ++i) s += (i ? "|" : "") + r.At(i, column).ToString();
        return s;
    }

    TempDir dir;
    sql::Connection db;
};

}  // namespace xbase::testing
