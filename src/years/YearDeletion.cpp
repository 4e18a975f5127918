/*
 * Deletes the oldest or the newest year of a client, or all bookings of one year, after a yes/no
 * question; a "no" returns false and changes nothing. Both year deletions end in DeleteYear, which
 * removes the files and, where needed, resets the business-year end in the client master. Pending
 * year transfers are completed before anything is deleted.
 */
#include "years/YearDeletion.h"

#include <QDir>
#include <utility>

#include "store/FileUtil.h"
#include "store/SqlTemplate.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "years/TransferJournal.h"
#include "years/YearStore.h"

namespace tavo {

namespace {

QString Range(const YearSpan& years) {
    return QStringLiteral("Vorhandene Jahre %1 bis %2\r\n\r\n")
        .arg(years.minYear)
        .arg(years.maxYear);
}

}  // namespace

YearDeletion::YearDeletion(ClientPaths client, int changeYear, YearStore& store, UserPrompt& prompt)
    : m_client(std::move(client)), m_changeYear(changeYear), m_store(store), m_prompt(prompt) {}

bool YearDeletion::DeleteOldestYear(const YearSpan& years) {
    if (years.minYear == years.maxYear) throw UserError(QStringLiteral("Nur EIN Jahr vorhanden"));
    if (years.minYear == years.selected)
        throw UserError(QStringLiteral("Aktuelles Jahr kann nicht gelöscht werden"));
    const QString question =
        Range(years) + QStringLiteral("Ältestes Jahr %1 löschen?").arg(years.minYear);
    if (!m_prompt.AskYesNo(question, QStringLiteral("Altes Jahr löschen"))) return false;
    DeleteYear(years.minYear, true);
    return true;
}

bool YearDeletion::DeleteNewestYear(const YearSpan& years) {
    // Counts the records marked 'Z', the mark a reorganisation gives to assets acquired in the
    // table's year.
    const qint64 additions =
        m_store.Count(m_client.AssetTablePath(years.maxYear), QStringLiteral("(merker = 'Z')"));
    if (years.minYear == years.maxYear) throw UserError(QStringLiteral("Nur EIN Jahr vorhanden"));
    QString question =
        Range(years) + QStringLiteral("Letztes Jahr %1 löschen?\r\n\r\n").arg(years.maxYear);
    if (additions == 0)
        question += QStringLiteral("es gibt keine Neuzugänge");
    else if (additions == 1)
        question += QStringLiteral("es gibt EINEN Neuzugang - trotzdem löschen?");
    else
        question += QStringLiteral("es gibt %1 Neuzugänge - trotzdem löschen?").arg(additions);
    if (!m_prompt.AskYesNo(question, QStringLiteral("Neuestes Jahr löschen"))) return false;
    DeleteYear(years.maxYear, false);
    return true;
}

void YearDeletion::DeleteYear(int year, bool laterYearsRemain) {
    if (m_client.clientNumber.isEmpty()) throw UserError(QStringLiteral("Kein Mandant gewählt"));
    // Has to come first: a journal carried out later could rename new tables into the year just
    // deleted and bring it back.
    CompletePendingTransfers(m_client, m_store);
    for (const QString& file : m_store.Matching(m_client.YearFilesMask(year))) {
        try {
            m_store.Remove(file);
        } catch (const std::exception&) {
            // Stops at the first file that cannot be removed. Those before it are gone and the
            // client master is untouched; a second attempt takes up the files that remain.
            throw UserError(QStringLiteral("Datei '%1' konnte nicht gelöscht werden")
                                .arg(QDir::toNativeSeparators(file)));
        }
    }
    // The years after the change year end in the moved month: they keep it.
    if (year == m_changeYear && !laterYearsRemain) {
        // With change year 2026, deleting 2026 as the newest year resets the month to 12. Deleting
        // it as the oldest, with 2027 still there, does not come here.
        UpdateClientMaster(m_client, m_store, QStringLiteral("BILAN_MON = '12',CHANGE_Y = 0"));
        // Keeps the object in step with the client master, so a further deletion through it does
        // not reset the month again.
        m_changeYear = 0;
    }
}

bool YearDeletion::DeleteAllBookings(int year) {
    const QString question = QStringLiteral("Wollen Sie alle Buchungen\r\n") +
                             QStringLiteral("%1 entgültig löschen?").arg(year);
    if (!m_prompt.AskYesNo(question, QStringLiteral("Buchungen löschen?"))) return false;
    CompletePendingTransfers(m_client, m_store);
    const QString path = m_client.AssetTablePath(year);
    // The empty second argument leaves the statement without a condition, so it covers all
    // records; Pack then takes them out, and the table itself stays.
    m_store.Execute(path, SqlFormat("DELETE FROM \"%s\" %s;", {FileNameOf(path), QString()}));
    m_store.Pack(path);
    return true;
}

}  // namespace tavo
