#include "shell/MainCommandList.h"

#include <array>
#include <stdexcept>

#include "shell/MainController.h"

namespace tavo {

namespace {

using C = MainCommand;
using M = MainController;

constexpr unsigned kClient = kNeedsClient;
constexpr unsigned kUnlocked = kNeedsUnlocked;
constexpr unsigned kClientUnlocked = kNeedsClient | kNeedsUnlocked;

// clang-format off
constexpr std::array<MainCommandEntry, kMainCommandCount> kList{{
    // Menu "&Buchen"
    {C::Neuz,        "AcNeuz",        kClientUnlocked | kWrites,      &M::Neuz},
    {C::Neuz2020,    "AcNeuz2020",    kClient | kWrites,              &M::Neuz2020},
    {C::Altu,        "AcAltu",        kClientUnlocked | kWrites,      &M::Altu},
    {C::GenReorg,    "AcGenReorg",    kClient | kWrites,              &M::GenReorg},
    {C::SearchY,     "AcSearchY",     kNoRule,                        &M::SearchY},
    {C::PathDat,     "AcPathDat",     kNoRule,                        &M::PathDat},
    {C::Extra,       "AcExtra",       kNoRule,                        &M::Extra},
    // Menu "&Auswertungen": the report forms write the group totals of the year
    {C::Asw0,        "AcAsw0",        kWrites,                        &M::Report},
    {C::Asw1,        "AcAsw1",        kWrites,                        &M::Report},
    {C::Asw2,        "AcAsw2",        kWrites,                        &M::Report},
    {C::Asw3,        "AcAsw3",        kWrites,                        &M::Report},
    {C::Asw4,        "AcAsw4",        kWrites,                        &M::Report},
    {C::Asw5,        "AcAsw5",        kWrites,                        &M::Report},
    {C::Asw6,        "AcAsw6",        kWrites,                        &M::Report},
    {C::Asw7,        "AcAsw7",        kWrites,                        &M::Report},
    {C::Asw8,        "AcAsw8",        kNoRule,                        &M::Report},
    {C::Asw9,        "AcAsw9",        kNoRule,                        &M::Report},
    {C::Asw10,       "AcAsw10",       kWrites,                        &M::Report},
    {C::AsciiExport, "AcAsciiExport", kNoRule,                        &M::AsciiExport},
    // Menu "&Stammdaten"
    {C::Grupp,       "AcGrupp",       kClientUnlocked | kWrites,      &M::Grupp},
    {C::ManEdit,     "AcManEdit",     kClientUnlocked | kWrites,      &M::ManEdit},
    {C::ManNew,      "AcManNew",      kNeedsMaster | kWrites,         &M::ManNew},
    {C::ManSort,     "AcManSort",     kClientUnlocked,                &M::ManSort},
    {C::Passw,       "AcPassw",       kClientUnlocked | kWrites,      &M::Passw},
    {C::MasterSafe,  "AcMasterSafe",  kClientUnlocked,                &M::MasterSafe},
    {C::MasterRest,  "AcMasterRest",  kWrites,                        &M::MasterRest},
    {C::ManMove,     "AcManMove",     kClientUnlocked | kWrites,      &M::ManMove},
    {C::ManDel,      "AcManDel",      kClient | kWrites,              &M::ManDel},
    {C::ManInfo,     "AcManInfo",     kClientUnlocked,                &M::ManInfo},
    {C::ManUpdate,   "AcManUpdate",   kUnlocked | kNeedsMaster | kWrites, &M::ManUpdate},
    {C::ManInsert,   "AcManInsert",   kNeedsMaster | kWrites,         &M::ManInsert},
    // Menu "&Jahres-V"
    {C::Reorg,       "AcReorg",       kWrites,                        &M::Reorg},
    {C::ReorgAll,    "AcReorgAll",    kWrites,                        &M::ReorgAll},
    {C::NewY,        "AcNewY",        kWrites,                        &M::NewY},
    {C::DelFirst,    "AcDelFirst",    kWrites,                        &M::DelFirst},
    {C::DelLast,     "AcDelLast",     kWrites,                        &M::DelLast},
    {C::DelBook,     "AcDelBook",     kWrites,                        &M::DelBook},
    // Menu "&Hilfsprogramme": the backups read the data root and write elsewhere
    {C::SafeYear,    "AcSafeYear",    kNoRule,                        &M::SafeYear},
    {C::SafeAll,     "AcSafeAll",     kNoRule,                        &M::SafeAll},
    {C::RestYear,    "AcRestYear",    kWrites,                        &M::RestYear},
    {C::RestAll,     "AcRestAll",     kWrites,                        &M::RestAll},
    {C::AfaCo,       "AcAfaCo",       kWrites,                        &M::AfaCo},
    {C::ResetPos,    "AcResetPos",    kNoRule,                        &M::ResetPos},
    // Menu "&Hilfe"
    {C::Help,        "AcHelp",        kNoRule,                        &M::Help},
    {C::Hotline,     "AcHotline",     kNoRule,                        &M::Hotline},
    {C::SysInfo,     "AcSysInfo",     kNoRule,                        &M::SysInfo},
    {C::SetDate,     "AcSetDate",     kNoRule,                        &M::SetDate},
    {C::Hints,       "AcHints",       kNoRule,                        &M::Hints},
    {C::Exit,        "AcExit",        kNoRule,                        &M::Exit},
    // Menus
    {C::MenuAsw,     "M_Asw",         kClientUnlocked,                nullptr},
    {C::MenuStamm,   "M_Stamm",       kNoRule,                        nullptr},
    {C::MenuMand,    "M_Mand",        kNoRule,                        nullptr},
    {C::MenuJahrV,   "M_JahrV",       kClientUnlocked,                nullptr},
    {C::MenuHilfsp,  "M_Hilfsp",      kClientUnlocked,                nullptr},
}};
// clang-format on

constexpr bool InEnumOrder() {
    for (size_t i = 0; i < kList.size(); ++i) {
        if (static_cast<size_t>(kList[i].command) != i) return false;
    }
    return true;
}
static_assert(InEnumOrder(), "the rows follow the order of MainCommand");

}  // namespace

std::span<const MainCommandEntry> MainCommandList() {
    return kList;
}

const MainCommandEntry& MainCommandEntryOf(MainCommand command) {
    const auto index = static_cast<size_t>(command);
    if (index >= kList.size()) throw std::out_of_range("MainCommandEntryOf: no such command");
    return kList[index];
}

}  // namespace tavo
