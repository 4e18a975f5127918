/*
 * Carries a client's year forward: from the group and asset tables of the old year it builds those
 * of the next one. CheckPreconditions decides whether a transfer is allowed, ConfirmOk turns the
 * user's choices into the divisor and the keep-additions flag, and Run, which reads both, comes
 * after it. Run builds the tables under working names while holding the client's lock, and a
 * cancel or error up to that point removes them again. Commit then writes a journal of the renames
 * and applies it, which puts the new tables in place.
 */
#include "years/YearTransfer.h"

#include <QDir>
#include <vector>

#include "engine/YearCalendar.h"
#include "store/FileUtil.h"
#include "store/Progress.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "xbase/FileNames.h"
#include "years/AssetFields.h"
#include "years/TransferJournal.h"
#include "years/YearPrompt.h"
#include "years/YearStore.h"

namespace tavo {

namespace {

const QString kEuro = QStringLiteral("EUR");
const QString kSchilling = QStringLiteral("ATS");

// Thrown out of the record scan when the user cancels.
struct CancelledScan {};

QString Refusal(const QString& reason) {
    return QStringLiteral("ACHTUNG!\r\n\r\nEs kann kein Jahresübertrag durchgeführt werden!\r\n") +
           reason;
}

QString CdxOf(const QString& path) {
    return FromFsPath(xbase::SiblingWithExtension(ToFsPath(path), ".CDX"));
}

// The asset table of the year to carry forward, refused when its layout is an older one.
std::unique_ptr<xbase::DbfTable> OpenSource(YearStore& store, const QString& path, int year) {
    auto source = store.Open(path, {xbase::OpenMode::ReadOnly, false, nullptr});
    // BuildAssetTable copies records byte for byte into a table created from the current layout,
    // so a source with other field positions or another record length would yield garbled records.
    if (!HasCurrentAssetLayout(*source))
        throw UserError(QStringLiteral("Die Datei %1 hat nicht den aktuellen Aufbau.\r\n"
                                       "Bitte vorher das Jahr %2 reorganisieren.")
                            .arg(FileNameOf(path))
                            .arg(year));
    return source;
}

// A new table is a scratch table until it is synced and put in place.
xbase::OpenOptions ScratchTable() {
    xbase::OpenOptions options{xbase::OpenMode::Exclusive, false, nullptr};
    options.scratch = true;
    return options;
}

}  // namespace

// The additions are counted here once, and ConfirmOk asks on the strength of that number. Without
// an asset table for the new year the count is skipped and no question about additions follows.
YearTransfer::YearTransfer(TransferRequest request, YearStore& store)
    : m_request(std::move(request)), m_store(store) {
    m_euro = m_request.yearCurrency == kEuro;
    m_chosenMonth = StoredMonth();
    const QString target = m_request.client.AssetTablePath(NewYear());
    if (m_store.Exists(target))
        m_additions = m_store.Count(target, QStringLiteral("(merker = 'Z')"));
}

// Both checks use only the request, so they can run before an object exists. The first wants today
// to lie after the end of the business year: for 2025 ending in December, 31.12.2025 is refused
// and 01.01.2026 passes.
void YearTransfer::CheckPreconditions(const TransferRequest& request) {
    const int y = request.year;
    const BusinessYearDates dates =
        ComputeBusinessYearDates(y, MonthOfValue(request.bilanMon), request.changeYear);
    if (!(request.today > dates.yearEnd))
        throw UserError(Refusal(
            QStringLiteral("Es kann immer nur zu Jahresanfang neue Dateien angelegt werden.\r\n\r\n"
                           "So kann z.B. %1 keine Datei für %2 angelegt werden,\r\n"
                           "sondern frühenstens am %3")
                .arg(y)
                .arg(y + 1)
                .arg(QString::fromStdString(AddDays(dates.yearEnd, 1).ToGerman()))));
    // One following year may exist already and is then rebuilt. With year 2024, a maxYear of 2025
    // passes, but 2026 is refused because 2025 < 2026.
    if (y + 1 < request.maxYear)
        throw UserError(Refusal(QStringLiteral("Bereits 2 Folgejahre vorhanden")));
}

QString YearTransfer::PanelText() const {
    return QStringLiteral("  %1  %2 [%3]")
        .arg(m_request.client.clientNumber, m_request.clientName, m_request.yearCurrency);
}

QString YearTransfer::HeadText() const {
    return QStringLiteral("JAHRESÜBERTRAG\r\n\r\nvom Jahr %1 nach %2")
        .arg(OldYear())
        .arg(NewYear());
}

QString YearTransfer::StatusText() const {
    const QString& number = m_request.client.clientNumber;
    return AssetTableName(number, OldYear()) + QStringLiteral(" -> ") +
           AssetTableName(number, NewYear());
}

bool YearTransfer::EuroEnabled() const {
    return NewYear() >= 1999 && m_request.yearCurrency != kEuro;
}

QStringList YearTransfer::MonthNames() {
    return {QStringLiteral("Jänner"),  QStringLiteral("Februar"),  QStringLiteral("März"),
            QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
            QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
}

int YearTransfer::StoredMonth() const {
    return MonthOfValue(m_request.bilanMon);
}

// The closing month can be moved only away from December; a client with any other stored month
// keeps it.
bool YearTransfer::MonthEnabled() const {
    return StoredMonth() == 12;
}

// The round trip through MonthValue and MonthOfValue turns a number outside 1 to 12 into 12, so
// m_chosenMonth is always a valid month. Choosing the stored month again clears the change flag.
void YearTransfer::ChooseMonth(int month) {
    m_chosenMonth = MonthOfValue(MonthValue(month));
    m_monthChanged = m_chosenMonth != StoredMonth();
}

int YearTransfer::ChosenMonth() const {
    return m_chosenMonth;
}

// Settles the answers that Run uses later. Both results are reset first, so a second call after a
// refusal does not inherit an old divisor or keep flag.
YearTransfer::Confirmation YearTransfer::ConfirmOk(YearPrompt& prompt) {
    m_divisor = 1;
    m_keepAdditions = false;
    if (m_monthChanged) {
        // Both dates in the question are month ends in the new year, because that is the first
        // year the changed month applies to.
        const auto end = [this](int month) {
            return QString::fromStdString(EndOfMonth(NewYear(), month).ToGerman());
        };
        const QString question =
            QStringLiteral("ACHTUNG!\r\n\r\n") +
            QStringLiteral(
                "Soll der Bilanzstichtag von %1 auf %2 wirklich geändert werden?"
                "\r\n\r\nDiese Änderung kann nicht rückgängig gemacht werden.")
                .arg(end(StoredMonth()), end(m_chosenMonth));
        if (!prompt.AskYesNo(question, QStringLiteral("Bilanzstichtag"))) {
            // Back to December, the month from which a change is offered; the caller gets
            // MonthRefused and the additions question is not asked.
            m_chosenMonth = 12;
            m_monthChanged = false;
            return Confirmation::MonthRefused;
        }
        // Months before July: the new year has only half a year.
        if (MonthValue(m_chosenMonth) < MonthValue(7)) m_divisor = 2;
    }
    if (m_additions > 0) {
        const QString question =
            QStringLiteral("ACHTUNG\r\n\r\n") +
            QStringLiteral(
                "bereits %1 Neuzugänge im Jahr %2 vorhanden\r\nsollen die Neuzugänge "
                "im Folgejahr nach Übetrag angehängt werden?")
                .arg(m_additions)
                .arg(NewYear());
        m_keepAdditions = prompt.AskYesNoDefaultYes(question, QStringLiteral("Jahresübertrag"));
    }
    return Confirmation::Run;
}

QString YearTransfer::OldCurrency() const {
    // A single year shows no currency: the year's own then.
    return m_request.yearCurrency.isEmpty() ? CurrencyOfYear(OldYear()) : m_request.yearCurrency;
}

// The dates describe the old year, so they use the stored month and not the newly chosen one. A
// changed month reaches the calculation through the divisor alone, which is 2 for a new closing
// month from January to June.
CarryContext YearTransfer::MakeContext(bool toEuro) const {
    const BusinessYearDates dates =
        ComputeBusinessYearDates(OldYear(), StoredMonth(), m_request.changeYear);
    CarryContext context;
    context.year = OldYear();
    context.yearStart = dates.yearStart;
    context.yearEnd = dates.yearEnd;
    context.divisor = m_divisor;
    context.toEuro = toEuro;
    return context;
}

// Returns Done or Cancelled and throws on errors; m_result is true only after Commit has returned.
// The lock object lives until the method ends, so it spans building, clean-up and commit.
YearTransfer::Outcome YearTransfer::Run(YearPrompt& prompt, Progress& progress) {
    m_result = false;
    const ClientPaths& client = m_request.client;
    ClientWorkLock lock(client);
    if (!lock.TryLock()) {
        const QString host = lock.Holder();
        throw UserError(
            QStringLiteral("Für den Mandanten %1 läuft bereits ein Jahresübertrag%2.\r\n"
                           "Falls dort keiner mehr läuft, die Datei '%3' löschen.")
                .arg(client.clientNumber,
                     host.isEmpty() ? QString() : QStringLiteral(" auf dem Arbeitsplatz ") + host,
                     QDir::toNativeSeparators(lock.Path())));
    }
    // Has to come after the lock and before any table is read: an interrupted earlier transfer may
    // still have renames outstanding, and the steps below should see the finished tables.
    CompletePendingTransfersLocked(client, m_store);

    const QString oldCurrency = OldCurrency();
    // The new year is in euro if that was chosen or if it is later than 2001; otherwise it keeps
    // the old currency. So ATS from 2001 to 2002 gives toEuro true in any case, from 2000 to 2001
    // only with m_euro set, and a year already in EUR is not converted again.
    const QString newCurrency = m_euro || NewYear() > 2001 ? kEuro : oldCurrency;
    const bool toEuro = oldCurrency == kSchilling && newCurrency == kEuro;
    const bool keep = m_keepAdditions;
    // Commit stays outside this block on purpose: once the journal is written, the working tables
    // are what it refers to, and removing them after an error would leave renames that cannot be
    // completed.
    try {
        if (keep) SaveAdditions();
        BuildGroupTable(toEuro);
        if (!BuildAssetTable(MakeContext(toEuro), prompt, progress)) {
            RemoveNewTables(keep);
            return Outcome::Cancelled;
        }
    } catch (...) {
        RemoveNewTables(keep);
        throw;
    }
    Commit(keep);
    m_result = true;
    return Outcome::Done;
}

// Puts the new year's own additions (merker 'Z') aside before its asset table is replaced;
// BuildAssetTable appends them to the new table. The statement uses bare file names, as both
// tables lie in the client directory.
void YearTransfer::SaveAdditions() {
    const QString holding = m_request.client.HoldingTablePath(NewYear());
    // A holding table left behind is a copy of additions that Y+1 still holds: the old Y+1
    // gives way only after the new one holds them.
    m_store.Remove(holding);
    m_store.CreateTable(holding, kAssetTableCreate, nullptr);
    m_store.Execute(
        holding,
        SqlFormat("INSERT INTO \"%s\" SELECT * FROM \"%s\" WHERE (merker = 'Z')",
                  {FileNameOf(holding), FileNameOf(m_request.client.AssetTablePath(NewYear()))}));
}

// The groups are taken over unchanged except for the currency, which is set to EUR in every record
// when the year moves to euro.
void YearTransfer::BuildGroupTable(bool toEuro) {
    const QString table = NewTablePath(m_request.client, NewYear(), kGroupTableLetter);
    m_store.Copy(m_request.client.GroupTablePath(OldYear()), table);
    if (toEuro)
        m_store.Execute(table, SqlFormat("UPDATE \"%s\" SET %s",
                                         {FileNameOf(table), QStringLiteral("G_CURR = 'EUR'")}));
    // The key is derived from the final table name, not from the working name the file has at this
    // moment. The index is built now because Commit syncs and renames it together with the table.
    m_store.RebuildIndex(table, IndexKey(FileNameOf(m_request.client.GroupTablePath(NewYear()))));
}

// Copies the records that go on into the new year, carries each one forward and writes them in
// blocks. False means the user stopped; the half-filled table is then left for Run to remove.
bool YearTransfer::BuildAssetTable(const CarryContext& context, YearPrompt& prompt,
                                   Progress& progress) {
    auto source = OpenSource(m_store, m_request.client.AssetTablePath(OldYear()), OldYear());
    const AssetFields fields(*source);

    const QString targetPath = NewTablePath(m_request.client, NewYear(), kAssetTableLetter);
    // Created with the source's code page, since text fields are copied as raw bytes and would
    // read differently under another one.
    m_store.CreateTable(targetPath, kAssetTableCreate, &source->Codec());
    {
        // The inner scope closes the exclusively opened table before the INSERT and the index
        // build below open the same file again.
        auto target = m_store.Open(targetPath, ScratchTable());
        const auto length = static_cast<size_t>(source->RecordLength());
        std::vector<char> block;
        block.reserve(m_blockRecords * length);
        uint32_t inBlock = 0;
        // Called whenever the block is full and once after the scan for the rest. With blocks of
        // 100 and 250 records it appends 100, 100 and finally 50; an empty block writes nothing.
        const auto flush = [&] {
            if (inBlock == 0) return;
            m_store.Append(*target, block.data(), inBlock);
            block.clear();
            inBlock = 0;
        };
        // Lives as long as the scan, so an answer for all records holds for the rest of this
        // transfer and is forgotten by the next.
        RepeatedQuestion degressive;
        const auto keepDegressive = [&](const CarryRecord& r) {
            return degressive.Ask(prompt, DegressiveQuestion(r.REST_ND));
        };
        progress.SetRange(static_cast<int>(source->RecordCount()));
        try {
            source->ScanRaw([&](uint32_t recno, const char* record) {
                // A "*" in the first byte marks a deleted dBASE record. These and records with
                // MERKER 'A' are left out of the new year.
                if (record[0] != '*' && fields.Letter(record, fields.MERKER) != 'A') {
                    block.insert(block.end(), record, record + length);
                    // The pointer is taken after the insert, which might move the buffer. Record
                    // number inBlock starts at inBlock * length, so with 200-byte records the
                    // third one starts at byte 400.
                    char* out = block.data() + inBlock * length;
                    // The values before and after are both kept because WriteCarry takes the two;
                    // the change is made in the block's copy, not in the source record.
                    const CarryRecord before = fields.ReadCarry(out);
                    CarryRecord after = before;
                    CarryForward(after, context, keepDegressive);
                    fields.WriteCarry(out, before, after);
                    if (++inBlock == m_blockRecords) flush();
                }
                // Counts by record number, skipped records included, so that the bar reaches the
                // RecordCount set as its range.
                progress.SetValue(static_cast<int>(recno));
                // Throwing is how the callback leaves ScanRaw early; the handler below turns it
                // into a plain false. Records still in the block are dropped with it.
                if (progress.CancelRequested()) throw CancelledScan{};
            });
        } catch (const CancelledScan&) {
            return false;
        } catch (const RunCancelledAtQuestion&) {
            return false;  // Esc at the degressive question
        }
        flush();
    }
    if (m_keepAdditions)
        m_store.Execute(targetPath,
                        SqlFormat("INSERT INTO \"%s\" SELECT * FROM \"%s\" WHERE (merker <> 'A')",
                                  {FileNameOf(targetPath),
                                   FileNameOf(m_request.client.HoldingTablePath(NewYear()))}));
    // Built last, so that the index also covers the additions just appended.
    m_store.RebuildIndex(targetPath,
                         IndexKey(FileNameOf(m_request.client.AssetTablePath(NewYear()))));
    return true;
}

// Makes the new tables the valid ones. The order matters: sync the tables, write the journal, then
// apply it. The journal must not reach the disk ahead of the data it refers to, and no rename may
// happen before the journal records it.
void YearTransfer::Commit(bool holdingSaved) {
    const ClientPaths& client = m_request.client;
    TransferJournal journal;
    journal.newYear = NewYear();
    journal.lastYear = NewYear();
    const struct {
        char letter;
        QString target;
    } tables[] = {{kGroupTableLetter, client.GroupTablePath(NewYear())},
                  {kAssetTableLetter, client.AssetTablePath(NewYear())}};
    for (const auto& t : tables) {
        const QString table = NewTablePath(client, NewYear(), t.letter);
        // Each table goes with its index, and both are synced and renamed, so that a new table
        // does not end up beside the index of the one it replaces.
        for (const QString& file : {table, CdxOf(table)}) m_store.Sync(file);
        journal.renames.append({FileNameOf(table), FileNameOf(t.target)});
        journal.renames.append({FileNameOf(CdxOf(table)), FileNameOf(CdxOf(t.target))});
    }
    // The two fields are set together and only for a real change; otherwise they keep the
    // journal's defaults. From December 2025 to June, the journal gets " 6" and change year 2026.
    if (m_monthChanged) {
        journal.bilanMon = MonthValue(m_chosenMonth);
        journal.changeYear = NewYear();
    }
    // The holding table is listed for removal in the journal instead of being deleted here, so the
    // saved additions still exist until the journal is being applied.
    if (holdingSaved) journal.removals << FileNameOf(client.HoldingTablePath(NewYear()));
    // From this point the transfer is meant to go forward: if applying stops half-way, the journal
    // still tells which renames and removals belong to it.
    m_store.WriteWhole(JournalPath(client, NewYear()), journal.Serialize());
    ApplyJournal(journal, client, m_store);
}

// Clears away the working tables after a cancel or an error. It lets no exception out, so the one
// that Run is about to rethrow reaches the caller. The first failed removal ends the clean-up.
void YearTransfer::RemoveNewTables(bool holdingSaved) {
    try {
        for (const char letter : {kGroupTableLetter, kAssetTableLetter}) {
            const QString table = NewTablePath(m_request.client, NewYear(), letter);
            m_store.Remove(CdxOf(table));
            m_store.Remove(table);
        }
        if (holdingSaved) m_store.Remove(m_request.client.HoldingTablePath(NewYear()));
    } catch (...) {
        // What stays is removed the next time the client's years are worked on.
    }
}

}  // namespace tavo
