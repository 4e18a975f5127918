#include "store/TableLayouts.h"

#include <map>
#include <mutex>

#include "xbase/XbaseError.h"
#include "xbase/sql/Ast.h"

namespace tavo {

const char* const kClientMasterCreate =
    "CREATE TABLE \"%s\"(FNR         char( 3), FIRMA       char(30)"
    ", FIRMA_2     char(30), FIRMA_3     char(30), FNR_H       char( 1)"
    ", STRASSE     char(30), PLZ         char( 4), ORT         char(15)"
    ", TELEFON     char(20), FAX         char(20), EMAIL       char(45)"
    ", E_BIC       char(11), E_IBAN      char(24), E_BEZEICH   char(40)"
    ", F_BIC       char(11), F_IBAN      char(24), F_BEZEICH   char(40)"
    ", FI_NR       char( 2), FI_AMT      char(36), STNR        char( 8)"
    ", REF         char( 5), UID_NR      char(11), BILAN_MON   char( 2)"
    ", LAST_YEAR   char( 4), CHANGE_Y    numeric( 4,0), BRU_NET     char( 1)"
    ", EIN_UEB     char( 1), SOLL_IST    char( 1), CURR        char( 3)"
    ", KUM_PROZ    numeric( 5,2), M_TEILW     logical, M_KONTO     logical"
    ", ERI_W       logical, M_GAST      logical, BED_PROZ    numeric( 5,2)"
    ", P_COUNT     numeric( 3,0), PASSW       char(12), FM0         logical"
    ", FM1         logical, FM2         logical, FM3         logical"
    ", FM4         logical, FM5         logical, FM6         logical"
    ", FM7         logical, FM8         logical, FM9         logical)";

const char* const kAssetTableCreate =
    "CREATE TABLE \"%s\" (INVENT_NR   char( 5), BEZEICHNUN  char(30)"
    ", GRUPPEN_NR  char( 3), GRUPPEN_ZE  char( 1), FIRMA       char(30)"
    ", ANSCHRIFT   char(40), ZUG_DATUM   date, INB_DATUM   date, ABG_DATUM   date"
    ", NUTZDAUER   numeric( 6,2), REST_ND     numeric( 5,2)"
    ", AFA_PROZ    numeric( 6,2), ANSCH_WERT  numeric(12,2)"
    ", ANSCH_OLD   numeric(12,2), A_JAHR      numeric( 4,0)"
    ", BUCHW_ALT   numeric(12,2), AFA_BETRAG  numeric(12,2)"
    ", AFA_KUM     numeric(12,2), BUCHW_NEU   numeric(12,2)"
    ", BUCHW_RECH  numeric(12,2), REST_ABSCH  numeric(12,2)"
    ", SOND_ABSCH  numeric(12,2), SOND_JAHR   numeric( 4,0)"
    ", VORZ_ABSCH  numeric(12,2), VORZ_PROZ   numeric( 6,2)"
    ", VORZ_JAHR   numeric( 4,0), AFA_FOLGE   numeric(12,2)"
    ", IFB_PROZ    numeric( 2,0), TEILW_BETR  numeric(12,2), CURRENCY    char( 3)"
    ", AFA_ART     char( 1), MERKER      char( 1), FBIG        logical)";

const char* const kGroupTableCreate =
    "CREATE TABLE \"%s\" (GRUPPEN_NR  char( 3), G_BE        char(35)"
    ", G_Z         char( 1), G_CURR      char( 3), G_WERT      numeric(12,2)"
    ", G_WERT_NEU  numeric(12,2), G_BUCH_ALT  numeric(12,2)"
    ", G_AFA       numeric(12,2), G_AFA_KUM   numeric(12,2)"
    ", G_BUCH_NEU  numeric(12,2), G_REST      numeric(12,2)"
    ", G_SOND      numeric(12,2), G_VORZ      numeric(12,2)"
    ", G_AFA_1     numeric(12,2), G_BUCH_1    numeric(12,2)"
    ", G_AFA_2     numeric(12,2), G_BUCH_2    numeric(12,2)"
    ", G_AFA_3     numeric(12,2), G_BUCH_3    numeric(12,2)"
    ", G_AFA_4     numeric(12,2), G_BUCH_4    numeric(12,2)"
    ", G_AFA_5     numeric(12,2), G_BUCH_5    numeric(12,2)"
    ", G_IFB_BET   numeric(12,2), G_TEILW     numeric(12,2)"
    ", G_REC_NEU   numeric( 5,0), SREC        numeric( 6,0))";

const char* const kSiblingDocumentTypesCreate =
    "CREATE TABLE \"%s\"(BBA         char( 2), ABE_LANG    char(40)"
    ", AART        logical, ACO         logical, ASALDO      logical"
    ", ANR         char( 6), ABR         numeric(15,2), ABR_H       numeric(15,2)"
    ", ASA_A       numeric(15,2), ASA_H       numeric(15,2), AFWC        char( 3)"
    ", AM1         char( 1), SREC        numeric( 5,0))";

const char* const kSiblingAccountGroupsCreate =
    "CREATE TABLE \"%s\"(GNR         char( 3), GBE         char(40)"
    ", GART        char( 1), GAUS        numeric(15,2), GEIN        numeric(15,2)"
    ", GEJ         logical, SDEL        logical, SREC        numeric( 5,0))";

const char* const kSiblingAccountsCreate =
    "CREATE TABLE \"%s\"(KNR         char( 4), KBE         char(40)"
    ", KART        char( 1), KMS         char( 1), KSZ         char( 1)"
    ", KVS         char( 1), KEA         char( 1), GNR         char( 3)"
    ", KKZ         char( 4), KBR         numeric(15,2), KNE         numeric(15,2)"
    ", KST         numeric(15,2), KBR_H       numeric(15,2)"
    ", KNE_H       numeric(15,2), KST_H       numeric(15,2), KTE         char(30)"
    ", KBR_VOR     numeric(15,2), KM1         char( 1), KM2         char( 1)"
    ", KKU         logical, KL1         logical, KL2         logical"
    ", KL3         logical, SDEL        logical, SREC        numeric( 5,0))";

const char* const kSiblingJournalCreate =
    "CREATE TABLE \"%s\" (JAHR          char( 4), KNR           char( 4)"
    ", BBA           char( 2), BZZ           char( 1), BBN           char( 4)"
    ", BDA           date, BBD           date, BMO           char( 2)"
    ", CHRON         char(12), BTE           char(30), BTE_2         char(30)"
    ", BBR           numeric(15,2), BST           numeric(15,4)"
    ", BST_1         numeric(15,4), BNE           numeric(15,2)"
    ", BBR_H1        numeric(15,2), BBR_H2        numeric(15,2)"
    ", BBR_SPL       numeric(15,2), BSA           numeric(15,2)"
    ", KMS           char( 1), PROZ          numeric( 6,2), BSZ           char( 1)"
    ", BMZ           char( 1), BEA           char( 1), BART          char( 1)"
    ", BFWC          char( 3), BMM           char( 1), UID           char(14)"
    ", REC           numeric( 5,0), REC_NO        numeric( 6,0)"
    ", BM1           numeric( 2,0), BM2           numeric( 1,0)"
    ", BM3           numeric( 1,0))";

std::string CreateStatement(const char* createFormat, std::string_view fileName) {
    std::string text(createFormat);
    const size_t at = text.find("%s");
    if (at == std::string::npos || fileName.find('"') != std::string_view::npos)
        throw xbase::XbaseError(std::string(fileName), "ungültiger Tabellenname für CREATE TABLE");
    text.replace(at, 2, fileName);
    return text;
}

const std::vector<xbase::FieldDef>& LayoutFields(const char* createFormat) {
    static std::mutex mutex;
    static std::map<const char*, std::vector<xbase::FieldDef>> cache;
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(createFormat);
    if (it != cache.end()) return it->second;
    const auto statement = xbase::sql::Parse(CreateStatement(createFormat, "LAYOUT.DBF"));
    const auto& create = std::get<xbase::sql::CreateTableStatement>(statement);
    std::vector<xbase::FieldDef> fields;
    for (const auto& c : create.columns) {
        xbase::FieldDef f;
        f.name = c.name;
        f.type = c.type;
        f.length = c.length;
        f.decimals = c.decimals;
        fields.push_back(f);
    }
    return cache.emplace(createFormat, std::move(fields)).first->second;
}

int LayoutSignature(const char* createFormat) {
    const auto& fields = LayoutFields(createFormat);
    int recordLength = 1;
    for (const auto& f : fields) recordLength += f.length;
    return static_cast<int>(fields.size()) + recordLength;
}

}  // namespace tavo
