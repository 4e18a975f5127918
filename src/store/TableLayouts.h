#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xbase/DbfTable.h"

namespace tavo {

// The layouts of every table, as the CREATE TABLE statements that make them ("%s" stands for
// the file name). The field order, widths and types are shared with the sibling product and
// older installations and must not change.

// Client master EAFSTAXY.DBF (no index).
extern const char* const kClientMasterCreate;
// Asset table of a client year ('U'), index key INVENT_NR.
extern const char* const kAssetTableCreate;
// Group table of a client year ('P'), index key GRUPPEN_NR.
extern const char* const kGroupTableCreate;

// The sibling's per-year tables (prefix 'A'); this program never creates them.
extern const char* const kSiblingDocumentTypesCreate;  // 'R', key BBA
extern const char* const kSiblingAccountGroupsCreate;  // 'P', key GNR
extern const char* const kSiblingAccountsCreate;       // 'O', key KNR
extern const char* const kSiblingJournalCreate;        // 'U', key CHRON

// Structure signatures (number of fields + record length) of the current layouts.
constexpr int kClientMasterSignature = 543;
constexpr int kAssetTableSignature = 354;
constexpr int kGroupTableSignature = 333;

inline constexpr const char* kClientMasterFileName = "EAFSTAXY.DBF";
inline constexpr const char* kInterimGroupNumber = "999";
// Column list and values of the record every new group table receives ('%s': currency).
inline constexpr const char* kInterimInsert =
    "(gruppen_nr,g_be,g_z,g_curr,srec) VALUES ('999','Interim','4','%s',0)";

// The statement with the file name put in for "%s". Throws XbaseError for a name with a
// double quote.
std::string CreateStatement(const char* createFormat, std::string_view fileName);
// The fields of a layout, read from its CREATE TABLE statement.
const std::vector<xbase::FieldDef>& LayoutFields(const char* createFormat);
// Number of fields + record length (fields plus the deletion flag) of a layout.
int LayoutSignature(const char* createFormat);

}  // namespace tavo
