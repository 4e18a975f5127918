/*
 * Brings the tables of a client's years to the current layout, aligns their keys, fills empty
 * fields and derives some values afresh. A run over a client first completes stopped year
 * transfers and clears temporary files, then takes each year through the group table and after it
 * the asset table. That order matters: the group step sets SREC to zero, and the asset step fills
 * it with the counts it gathers while copying. Both steps drop the index before touching records
 * and rebuild it once the records are in place. A cancel is looked at only between years and
 * between clients, so a year that has begun runs to its end.
 */
#include "years/Reorganisation.h"

#include <QDir>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DepreciationRules.h"
#include "store/FileUtil.h"
#include "store/Progress.h"
#include "store/Rounding.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "years/AssetFields.h"
#include "years/FastDecimal.h"
#include "years/TransferJournal.h"
#include "years/YearStore.h"

namespace tavo {

namespace {

// An empty view counts as blank too. A field holding "0" does not, which is how the defaults below
// tell an unset number from a zero.
bool IsBlank(std::string_view raw) {
    return raw.find_first_not_of(' ') == std::string_view::npos;
}

// The whole number a key field holds ("12", "  7", "-3"); nothing for any other text.
std::optional<long long> IntegerOf(std::string_view raw) {
    const size_t first = raw.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    raw = raw.substr(first, raw.find_last_not_of(' ') - first + 1);
    size_t i = raw[0] == '-' || raw[0] == '+' ? 1 : 0;
    // Refuses a lone sign. At most 18 characters always fit a long long, so std::stoll below
    // cannot overflow and throw.
    if (i == raw.size() || raw.size() > 18) return std::nullopt;
    for (size_t k = i; k < raw.size(); ++k) {
        if (raw[k] < '0' || raw[k] > '9') return std::nullopt;
    }
    return std::stoll(std::string(raw));
}

// Format("%3d") and Format("%5d") of a key: right-aligned, blank-padded. A key whose number
// does not read as a whole number stays as it is.
void AlignKey(char* field, int width) {
    const auto n = IntegerOf(std::string_view(field, static_cast<size_t>(width)));
    if (!n) return;
    const std::string text = std::to_string(*n);
    // A longer text would make the unsigned subtraction below wrap round, and memset would run far
    // past the field. With width 3, "7  " and "007" both become "  7".
    if (static_cast<int>(text.size()) > width) return;
    std::memset(field, ' ', static_cast<size_t>(width) - text.size());
    std::memcpy(field + width - static_cast<int>(text.size()), text.data(), text.size());
}

QString CurrencyOf(int year) {
    return year < 2002 ? QStringLiteral("ATS") : QStringLiteral("EUR");
}

// A blank field is written even when the value is 0, so that it ends up with digits. A field that
// already reads as the value keeps its bytes.
void SetNumberIfDifferent(const AssetFields& f, char* rec, int field, double value) {
    if (IsBlank(f.Raw(rec, field)) || f.Number(rec, field) != value) f.SetNumber(rec, field, value);
}

void SetZeroIfBlank(const AssetFields& f, char* rec, int field) {
    if (IsBlank(f.Raw(rec, field))) f.SetNumber(rec, field, 0);
}

// The normalisation of one asset record of year Y, on its bytes.
void NormaliseAsset(const AssetFields& f, char* rec, int year) {
    // Group keys are compared as raw bytes when the assets are counted, so this table and the
    // group table must pad them alike; both go through AlignKey.
    AlignKey(rec + f.Offset(f.GRUPPEN_NR), f.Width(f.GRUPPEN_NR));
    AlignKey(rec + f.Offset(f.INVENT_NR), f.Width(f.INVENT_NR));
    SetNumberIfDifferent(f, rec, f.AFA_PROZ, RoundCents(f.Number(rec, f.AFA_PROZ)));
    if (IsBlank(f.Raw(rec, f.CURRENCY)))
        f.Table().EncodeField(rec, f.CURRENCY, xbase::Value(CurrencyOf(year).toStdString()));

    // A reference into the record's own bytes: assigning to it changes the record at once, with no
    // encoding step. The same holds for merker and fbig below.
    char& art = rec[f.Offset(f.AFA_ART)];
    if (year >= 2020 && f.Number(rec, f.VORZ_ABSCH) != 0) art = 'L';
    const double value = f.Number(rec, f.ANSCH_WERT);
    if (value < 0 && art == 'D') art = 'L';

    SetZeroIfBlank(f, rec, f.VORZ_PROZ);
    // A blank INB_DATUM takes the raw bytes of ZUG_DATUM. The length copied is that of INB_DATUM,
    // so ZUG_DATUM must be at least as wide.
    if (IsBlank(f.Raw(rec, f.INB_DATUM)))
        std::memcpy(rec + f.Offset(f.INB_DATUM), rec + f.Offset(f.ZUG_DATUM),
                    static_cast<size_t>(f.Width(f.INB_DATUM)));
    SetZeroIfBlank(f, rec, f.ANSCH_OLD);
    SetZeroIfBlank(f, rec, f.A_JAHR);

    const xbase::Date acquired = f.DateOf(rec, f.ZUG_DATUM);
    char& merker = rec[f.Offset(f.MERKER)];
    if (acquired.year == year) merker = 'Z';
    const xbase::Date disposed = f.DateOf(rec, f.ABG_DATUM);
    // Tested after the acquisition, so an asset acquired and disposed of in the same year ends
    // with 'A', not 'Z'. The branch for negative values below reads the final marker.
    if (!disposed.IsNull() && disposed.year == year) merker = 'A';

    char& fbig = rec[f.Offset(f.FBIG)];
    if (fbig == ' ' || fbig == '?') fbig = 'F';

    // Negative values: the closing book value is worked out again from the opening one, or from
    // the acquisition value for a 'Z' record. With value -1000, opening -600 and amount -700, the
    // amount is limited to -600, the closing value becomes 0 and AFA_KUM is set to the full -1000.
    // A 'Z' record with value -1000 and amount -200 closes at -800.
    if (value < 0) {
        const double opening = f.Number(rec, f.BUCHW_ALT);
        double amount = f.Number(rec, f.AFA_BETRAG);
        if (amount < opening && merker != 'Z') amount = opening;
        const double closing = RoundCents((merker == 'Z' ? value : opening) - amount);
        SetNumberIfDifferent(f, rec, f.AFA_BETRAG, amount);
        SetNumberIfDifferent(f, rec, f.BUCHW_NEU, closing);
        if (closing == 0) SetNumberIfDifferent(f, rec, f.AFA_KUM, value);
    }

    if (art == ' ') art = 'L';
    SetZeroIfBlank(f, rec, f.SOND_JAHR);
    SetZeroIfBlank(f, rec, f.VORZ_JAHR);
    // Derived anew from the useful life and the acquisition year, so a stored remaining life that
    // disagrees is overwritten.
    SetNumberIfDifferent(f, rec, f.REST_ND,
                         RemainingLifeInYear(f.Number(rec, f.NUTZDAUER), acquired.year, year));
}

}  // namespace

// Without an observer, m_observer points at the member m_silent, whose callbacks do nothing, so
// the steps can report without a null test. Its address is taken before it is constructed, which
// is allowed because nothing is called through it yet.
Reorganisation::Reorganisation(YearStore& store, UserPrompt& prompt, Progress& progress,
                               ReorganisationObserver* observer)
    : m_store(store),
      m_prompt(prompt),
      m_progress(progress),
      m_observer(observer ? observer : &m_silent) {}

bool Reorganisation::Cancelled() {
    return m_progress.CancelRequested();
}

void Reorganisation::DeleteMatching(const QString& pathWithMask) {
    for (const QString& file : m_store.Matching(pathWithMask)) {
        try {
            m_store.Remove(file);
        } catch (const std::exception&) {
            m_prompt.ShowError(QStringLiteral("Datei '%1' konnte nicht gelöscht werden")
                                   .arg(QDir::toNativeSeparators(file)));
        }
    }
}

void Reorganisation::DeleteTemporaryFiles(const ClientPaths& client) {
    // The masks are appended directly to the folder, so a folder given to SetTempDirectory must
    // end with a separator.
    const QString temp = m_tempDir.isEmpty() ? TempDirectory() : m_tempDir;
    DeleteMatching(temp + QStringLiteral("$$*.tmp"));
    DeleteMatching(temp + QStringLiteral("$$*.dbf"));
    DeleteMatching(client.Dir() + QStringLiteral("_???.DBF"));
    DeleteMatching(client.Dir() + QStringLiteral("B%1????.DBF").arg(client.clientNumber));
}

void Reorganisation::ReportNotUpgraded(const QString& path) {
    m_prompt.ShowWarning(
        QStringLiteral("Die Datei '%1' konnte nicht auf den aktuellen Aufbau gebracht werden:\r\n"
                       "die Kopie hat nicht gleich viele Datensätze.\r\n\r\n"
                       "Die Datei bleibt unverändert; nur ihr Index wird neu aufgebaut.")
            .arg(QDir::toNativeSeparators(path)));
}

namespace {

// A missing file and a failed open end in the same UserError, which names only the file; the cause
// of the failed open is not passed on.
std::unique_ptr<xbase::DbfTable> OpenOrRefuse(YearStore& store, const QString& path,
                                              bool withIndex) {
    const auto refuse = [&] {
        return UserError(
            QStringLiteral("Datei (%1) konnte nicht geöffnet werden").arg(FileNameOf(path)));
    };
    if (!store.Exists(path)) throw refuse();
    try {
        return store.Open(path, {xbase::OpenMode::Exclusive, withIndex, nullptr});
    } catch (const std::exception&) {
        throw refuse();
    }
}

// Skips a field the table does not have, so a group table whose upgrade failed can still be
// normalised with the fields it has.
void SetIfField(xbase::Record& record, const xbase::DbfTable& table, const char* name,
                const xbase::Value& value) {
    if (table.FieldIndex(name) >= 0) record.Set(name, value);
}

}  // namespace

void Reorganisation::ReorganiseGroupTable(const QString& path, int year) {
    const QString name = FileNameOf(path);
    if (!m_store.Exists(path))
        throw UserError(QStringLiteral("Datei (%1) konnte nicht geöffnet werden").arg(name));
    m_store.DropIndex(path);
    // Groups without a number are marked as deleted here and taken out by Pack, so the record
    // count below is zero when no numbered group is left.
    m_store.Execute(path, SqlFormat("DELETE FROM \"%s\" %s;",
                                    {name, WhereClause(QStringLiteral(
                                               "(gruppen_nr = '') OR (gruppen_nr IS NULL)"))}));
    m_store.Pack(path);
    if (m_store.UpgradeGroups(path) == UpgradeResult::NotReplaced) ReportNotUpgraded(path);
    {
        // The enclosing block closes this exclusive handle before RebuildIndex works on the same
        // file.
        auto table = OpenOrRefuse(m_store, path, false);
        // The group records are normalised in one statement (synced once, not per record).
        xbase::DbfTable::Statement statement = table->BeginStatement();
        const std::string currency = CurrencyOf(year).toStdString();
        const uint32_t count = table->RecordCount();
        // An empty table gets one interim group. The count was read before the append, so the loop
        // below does not visit the new record; that is why its currency and SREC are set here.
        if (count == 0) {
            xbase::Record r = table->NewRecord();
            r.Set("GRUPPEN_NR", xbase::Value(kInterimGroupNumber));
            r.Set("G_BE", xbase::Value("Interim"));
            r.Set("G_Z", xbase::Value("4"));
            r.Set("G_CURR", xbase::Value(currency));
            r.Set("SREC", xbase::Value(0));
            m_store.Append(*table, r.Bytes().data(), 1);
        }
        // All of these are set to zero. Within a reorganisation only SREC is filled again, by
        // WriteGroupAssetCounts.
        static const char* const kTotals[] = {
            "G_WERT",    "G_WERT_NEU", "G_BUCH_ALT", "G_AFA",    "G_AFA_KUM", "G_BUCH_NEU",
            "G_REST",    "G_SOND",     "G_AFA_1",    "G_AFA_2",  "G_AFA_3",   "G_AFA_4",
            "G_AFA_5",   "G_BUCH_1",   "G_BUCH_2",   "G_BUCH_3", "G_BUCH_4",  "G_BUCH_5",
            "G_IFB_BET", "G_TEILW",    "G_REC_NEU",  "SREC"};
        const int key = table->FieldIndex("GRUPPEN_NR");
        const int curr = table->FieldIndex("G_CURR");
        for (uint32_t recno = 1; recno <= count; ++recno) {
            xbase::Record r = table->Read(recno);
            if (r.IsDeleted()) continue;
            const std::string before = r.Bytes();
            if (curr >= 0) {
                const xbase::Value old = r.Get(curr);
                std::string value = old.IsText() ? old.Text() : std::string();
                // The three tests work together, a later one overriding an earlier one. Before
                // 1999 the result is "ATS" and from 2002 on "EUR", whatever was stored. From 1999
                // to 2001 a stored currency stays and only an empty one becomes "ATS": in 2000,
                // "EUR" remains "EUR".
                if (value.empty() && year < 2002) value = "ATS";
                if (year > 2001) value = "EUR";
                if (year < 1999) value = "ATS";
                r.Set(curr, xbase::Value(value));
            }
            if (key >= 0) {
                const auto& f = table->Fields()[static_cast<size_t>(key)];
                AlignKey(r.Bytes().data() + f.offset, f.length);
            }
            for (const char* total : kTotals) SetIfField(r, *table, total, xbase::Value(0));
            // Comparing the whole record avoids writing those that were already in order.
            if (r.Bytes() != before) m_store.Write(*table, recno, r);
        }
        statement.Commit();
    }
    m_store.RebuildIndex(path);
}

namespace {

// The records are normalised into a copy beside the table ("B" in place of the kind letter, a
// work file that the first step of every reorganisation removes), without the deleted ones,
// and the copy takes the table's place in one step: a stop on the way leaves the table as it
// was. Returns the number of assets per group number.
std::map<std::string, int> ReplaceWithNormalisedCopy(YearStore& store, Progress& progress,
                                                     const QString& assetPath, int year) {
    // Only the first letter of the name changes: "F900Y26P.DBF" gives "B900Y26P.DBF" in the same
    // folder.
    const QString work = DirectoryOf(assetPath) + QLatin1Char('B') + FileNameOf(assetPath).mid(1);
    std::map<std::string, int> perGroup;
    auto table = OpenOrRefuse(store, assetPath, false);
    const AssetFields f(*table);
    // A copy from an earlier run can still be here, because DeleteMatching goes on after a failure
    // and this step can also be called without the temporary-file step.
    store.Remove(work);
    // Records are appended to the copy as raw bytes, and the offsets in f come from the old table.
    // Both are right only if the old table already has the layout created here, which is why
    // EnsureCurrentAssetLayout must have succeeded first.
    store.CreateTable(work, kAssetTableCreate, &table->Codec());
    xbase::OpenOptions scratch{xbase::OpenMode::Exclusive, false, nullptr};
    scratch.scratch = true;
    auto copy = store.Open(work, scratch);
    const auto length = static_cast<size_t>(table->RecordLength());
    constexpr uint32_t kBlock = 4096;
    std::string block;
    block.reserve(kBlock * length);
    uint32_t inBlock = 0;
    progress.SetRange(static_cast<int>(table->RecordCount()));
    table->ScanRaw([&](uint32_t recno, const char* rec) {
        // An asterisk in the first byte marks a deleted dBASE record; leaving it out here packs
        // the table on the way.
        if (rec[0] != '*') {
            block.append(rec, length);
            // The pointer is taken after the append and used only until the next one, which may
            // move the buffer. The record is changed in the block, not in the scanned table.
            char* record = block.data() + inBlock * length;
            NormaliseAsset(f, record, year);
            // Counted after NormaliseAsset so that the key has its aligned form, padding included.
            // Counted earlier, "7  " and "  7" would be two groups.
            ++perGroup[std::string(f.Raw(record, f.GRUPPEN_NR))];
            if (++inBlock == kBlock) {
                store.Append(*copy, block.data(), inBlock);
                block.clear();
                inBlock = 0;
            }
        }
        progress.SetValue(static_cast<int>(recno));
    });
    // The last, partly filled block: of 10000 records, two blocks of 4096 are written in the scan
    // and the remaining 1808 here.
    if (inBlock > 0) store.Append(*copy, block.data(), inBlock);
    // The copy is closed and synced before the rename. Otherwise the table's name could come to
    // stand for a copy that is not wholly on the disk.
    copy.reset();
    store.Sync(work);
    store.Rename(work, assetPath);
    return perGroup;
}

// SREC of every group: the number of its assets.
void WriteGroupAssetCounts(YearStore& store, const QString& groupPath,
                           const std::map<std::string, int>& perGroup) {
    auto groups = OpenOrRefuse(store, groupPath, true);
    const int key = groups->FieldIndex("GRUPPEN_NR");
    const int srec = groups->FieldIndex("SREC");
    if (key < 0 || srec < 0) return;
    xbase::DbfTable::Statement statement = groups->BeginStatement();
    const uint32_t count = groups->RecordCount();
    for (uint32_t recno = 1; recno <= count; ++recno) {
        xbase::Record r = groups->Read(recno);
        if (r.IsDeleted()) continue;
        const auto& f = groups->Fields()[static_cast<size_t>(key)];
        // Looks up the raw key bytes, so both tables must hold the key in the same width. A group
        // without assets gets 0, and assets whose group is not in this table are counted nowhere.
        const auto it = perGroup.find(
            std::string(r.Bytes(), static_cast<size_t>(f.offset), static_cast<size_t>(f.length)));
        const int n = it == perGroup.end() ? 0 : it->second;
        const std::string before = r.Bytes();
        r.Set(srec, xbase::Value(n));
        if (r.Bytes() != before) store.Write(*groups, recno, r);
    }
    statement.Commit();
}

}  // namespace

bool Reorganisation::EnsureCurrentAssetLayout(const QString& assetPath) {
    // The opened table is a temporary that closes at the end of this statement, so Pack and
    // UpgradeAssets do not meet an exclusive handle of our own.
    bool current = HasCurrentAssetLayout(*OpenOrRefuse(m_store, assetPath, false));
    if (!current) {
        m_store.Pack(assetPath);
        current = m_store.UpgradeAssets(assetPath) != UpgradeResult::NotReplaced;
        if (!current) ReportNotUpgraded(assetPath);
    }
    return current;
}

void Reorganisation::ReorganiseAssetTable(const QString& groupPath, const QString& assetPath,
                                          int year) {
    const QString name = FileNameOf(assetPath);
    if (!m_store.Exists(assetPath))
        throw UserError(QStringLiteral("Datei (%1) konnte nicht geöffnet werden").arg(name));
    m_store.DropIndex(assetPath);
    // The index was dropped above, so it has to be rebuilt even when the upgrade fails. The
    // records are then left alone, and SREC in the groups stays at the zero the group step gave
    // it.
    if (!EnsureCurrentAssetLayout(assetPath)) {
        m_store.RebuildIndex(assetPath);
        return;
    }
    const std::map<std::string, int> perGroup =
        ReplaceWithNormalisedCopy(m_store, m_progress, assetPath, year);
    m_store.RebuildIndex(assetPath);
    if (!m_store.Exists(groupPath)) return;
    WriteGroupAssetCounts(m_store, groupPath, perGroup);
}

// An exception from a step passes straight through: its StepDone is not reported, and the
// remaining steps, years and clients are not started.
void Reorganisation::ReorganiseYear(const ClientPaths& client, int year) {
    const QString groupPath = client.GroupTablePath(year);
    const QString assetPath = client.AssetTablePath(year);
    m_observer->YearStarted(year, FileNameOf(groupPath), FileNameOf(assetPath));
    m_observer->StepStarted(ReorgStep::GroupTable);
    ReorganiseGroupTable(groupPath, year);
    m_observer->StepDone(ReorgStep::GroupTable);
    m_observer->StepStarted(ReorgStep::AssetTable);
    ReorganiseAssetTable(groupPath, assetPath, year);
    m_observer->StepDone(ReorgStep::AssetTable);
}

bool Reorganisation::ReorganiseClient(const ClientPaths& client, bool allYears, int year,
                                      int systemYear) {
    // Comes before YearsOnDisk so that a year whose tables still wait under their 'N' names has
    // its final names when the years are listed.
    CompletePendingTransfers(client, m_store);
    m_observer->StepStarted(ReorgStep::TempFiles);
    DeleteTemporaryFiles(client);
    m_observer->StepDone(ReorgStep::TempFiles);
    if (!allYears) {
        ReorganiseYear(client, year);
        return true;
    }
    const QList<int> years = YearsOnDisk(client, m_store, systemYear);
    for (qsizetype i = 0; i < years.size(); ++i) {
        ReorganiseYear(client, years[i]);
        // Not asked after the last year, so a cancel that arrives while the newest year runs still
        // returns true: nothing was left out.
        if (i + 1 < years.size() && Cancelled()) return false;
    }
    m_observer->AllYearsDone();
    return true;
}

bool Reorganisation::ReorganiseClients(const QString& dataRoot, const QStringList& clientNumbers,
                                       int systemYear) {
    for (qsizetype i = 0; i < clientNumbers.size(); ++i) {
        m_observer->ClientStarted(static_cast<int>(i + 1), static_cast<int>(clientNumbers.size()),
                                  clientNumbers[i]);
        const ClientPaths client{dataRoot, clientNumbers[i]};
        // The year 0 is not used, because all years are requested.
        if (!ReorganiseClient(client, true, 0, systemYear)) return false;
        // Catches a cancel that came during the newest year of a client, for which
        // ReorganiseClient returned true. With three clients, such a cancel in the first one stops
        // the run before the second.
        if (i + 1 < clientNumbers.size() && Cancelled()) return false;
    }
    return true;
}

}  // namespace tavo
