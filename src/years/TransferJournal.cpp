/*
 * Finishes or discards a year transfer that was stopped part-way. What remains to be done is kept
 * as a small text that Serialize writes and Parse reads back, refusing any line it does not know.
 * ApplyJournal carries it out in steps that can be repeated after another stop.
 * CompletePendingTransfers takes the client's lock without waiting, then applies the journals and
 * only afterwards removes the 'N' tables still present. Reversed, that sweep would delete finished
 * tables that a journal was about to put in place.
 */
#include "years/TransferJournal.h"

#include <QDir>
#include <QRegularExpression>

#include "store/FileUtil.h"
#include "store/SqlTemplate.h"
#include "store/TableNames.h"
#include "store/UserError.h"
#include "years/YearStore.h"

namespace tavo {

namespace {

constexpr const char* kJournalHead = "TAVO-JAHRESUEBERTRAG 1";
constexpr const char* kJournalEnd = "ENDE";

// A table of the kind letter with extension ".DBF" or ".CDX".
bool IsTableFileOfKind(const QString& name, QChar kind) {
    // Eight characters of name and four of extension. An index name is tested as its table's name,
    // "N900Y26P.CDX" as "N900Y26P.DBF".
    if (name.size() != 12) return false;
    const QString ext = name.right(4).toUpper();
    if (ext != QLatin1String(".DBF") && ext != QLatin1String(".CDX")) return false;
    return IsYearTableName(name.left(8) + QStringLiteral(".DBF"), kind);
}

// The pattern is anchored at both ends and leaves no room for a folder part. That matters because
// ApplyJournal appends the name to the client directory and deletes that file.
bool IsHoldingTableName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^ZUG_[0-9]{4}\\.DBF$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// The range excludes 0, the initial value of the year fields, so Parse can use the same test to
// find a year that was not given.
bool IsYear(int year) {
    return year >= 1980 && year <= 2099;
}

// The journal's own name without extension: "N900Y26".
QString JournalStem(const ClientPaths& client, int newYear) {
    // The 'J' only fills the table letter's place; the cut to seven characters drops it together
    // with the extension.
    return TableFileName(client.clientNumber, newYear, 'J', QLatin1Char('N')).left(7);
}

}  // namespace

QByteArray TransferJournal::Serialize() const {
    QString text = QLatin1String(kJournalHead) + QLatin1Char('\n');
    text += QStringLiteral("JAHR=%1\n").arg(newYear);
    for (const auto& [from, to] : renames) text += QStringLiteral("NEU=%1>%2\n").arg(from, to);
    text += QStringLiteral("LAST_YEAR=%1\n").arg(lastYear);
    // The two fields are written together or not at all, and Parse insists on CHANGE_Y once it has
    // seen BILAN_MON.
    if (!bilanMon.isEmpty()) {
        text += QStringLiteral("BILAN_MON=%1\n").arg(bilanMon);
        text += QStringLiteral("CHANGE_Y=%1\n").arg(changeYear);
    }
    for (const QString& name : removals) text += QStringLiteral("WEG=%1\n").arg(name);
    // The closing line shows that the text is complete: Parse refuses a journal that was cut off
    // before it.
    text += QLatin1String(kJournalEnd) + QLatin1Char('\n');
    return text.toUtf8();
}

std::optional<TransferJournal> TransferJournal::Parse(const QByteArray& bytes, QString* error) {
    auto fail = [error](const QString& why) -> std::optional<TransferJournal> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The final line break yields an empty last piece, which has to go before the last line can be
    // compared with the end mark.
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.size() < 3 || lines.first() != QLatin1String(kJournalHead) ||
        lines.last() != QLatin1String(kJournalEnd))
        return fail(QStringLiteral("unvollständig"));
    TransferJournal j;
    bool moved = false;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) return fail(QStringLiteral("Zeile '%1'").arg(line));
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        bool ok = true;
        if (key == QLatin1String("JAHR")) {
            j.newYear = value.toInt(&ok);
            ok = ok && IsYear(j.newYear);
        } else if (key == QLatin1String("NEU")) {
            const QStringList pair = value.split(QLatin1Char('>'));
            // Apart from the kind letter both names must agree, so a rename cannot change client,
            // year, table or extension. "N900Y26P.DBF>F900Y26P.DBF" passes, while
            // "N900Y26P.DBF>F900Y25P.DBF" is refused.
            ok = pair.size() == 2 && IsTableFileOfKind(pair[0], QLatin1Char('N')) &&
                 IsTableFileOfKind(pair[1], QLatin1Char('F')) &&
                 pair[0].mid(1).compare(pair[1].mid(1), Qt::CaseInsensitive) == 0;
            if (ok) j.renames.append({pair[0], pair[1]});
        } else if (key == QLatin1String("LAST_YEAR")) {
            j.lastYear = value.toInt(&ok);
            ok = ok && IsYear(j.lastYear);
        } else if (key == QLatin1String("BILAN_MON")) {
            // Converting to a month and back must give the same text, so only the exact spelling
            // that MonthValue produces is accepted.
            ok = MonthValue(MonthOfValue(value)) == value;
            j.bilanMon = value;
            moved = true;
        } else if (key == QLatin1String("CHANGE_Y")) {
            j.changeYear = value.toInt(&ok);
            ok = ok && IsYear(j.changeYear);
        } else if (key == QLatin1String("WEG")) {
            ok = IsHoldingTableName(value);
            j.removals << value;
        } else {
            ok = false;
        }
        if (!ok) return fail(QStringLiteral("Zeile '%1'").arg(line));
    }
    // Finds lines that are absent altogether, since each line present was checked in the loop. If
    // a key with a single value is repeated, the last one counts.
    if (!IsYear(j.newYear) || !IsYear(j.lastYear) || (moved && !IsYear(j.changeYear)))
        return fail(QStringLiteral("Angaben fehlen"));
    return j;
}

QString NewTablePath(const ClientPaths& client, int newYear, char tableLetter) {
    return client.Dir() +
           TableFileName(client.clientNumber, newYear, tableLetter, QLatin1Char('N'));
}

QString JournalPath(const ClientPaths& client, int newYear) {
    return client.Dir() + JournalStem(client, newYear) + QStringLiteral(".TRN");
}

void ApplyJournal(const TransferJournal& journal, const ClientPaths& client, YearStore& store) {
    const QString dir = client.Dir();
    for (const auto& [from, to] : journal.renames) {
        // A new file that is gone was renamed by an earlier, stopped run, so it is passed over.
        if (store.Exists(dir + from)) store.Rename(dir + from, dir + to);
    }
    // The statement sets fixed values and adds nothing up, so running it a second time changes
    // nothing.
    QString setList = SqlFormat("LAST_YEAR = '%s'", {QString::number(journal.lastYear)});
    if (!journal.bilanMon.isEmpty())
        setList += QLatin1Char(',') + SqlFormat("BILAN_MON = '%s',CHANGE_Y = %d",
                                                {journal.bilanMon, journal.changeYear});
    UpdateClientMaster(client, store, setList);
    for (const QString& name : journal.removals) store.Remove(dir + name);
    // Must stay last: after a stop anywhere above, the journal is still there and the next caller
    // repeats the steps.
    store.Remove(JournalPath(client, journal.newYear));
}

ClientWorkLock::ClientWorkLock(const ClientPaths& client)
    : m_path(client.Dir() + QStringLiteral("N%1.LCK").arg(client.clientNumber)) {}

bool ClientWorkLock::TryLock() {
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock is never old enough to be taken from a running transfer on another computer;
    // one of a program on this computer that is gone is taken over.
    m_lock->setStaleLockTime(0);
    // Does not wait: a lock held elsewhere gives false at once. The lock lasts as long as m_lock,
    // so the ClientWorkLock object must outlive the work it covers.
    return m_lock->tryLock(0);
}

QString ClientWorkLock::Holder() const {
    qint64 pid = 0;
    QString host;
    QString application;
    // Before the first TryLock there is no lock object to ask, and the name is empty.
    if (m_lock && m_lock->getLockInfo(&pid, &host, &application)) return host;
    return QString();
}

void CompletePendingTransfersLocked(const ClientPaths& client, YearStore& store) {
    const QString dir = client.Dir();
    const QString stemMask = QStringLiteral("N%1????").arg(client.clientNumber);
    for (const QString& file : store.Matching(dir + stemMask.left(7) + QStringLiteral(".TRN"))) {
        QFile f(file);
        QString why;
        std::optional<TransferJournal> journal;
        if (f.open(QIODevice::ReadOnly)) journal = TransferJournal::Parse(f.readAll(), &why);
        // Also reached when the file cannot be opened; the reason is then empty. Throwing here
        // keeps the sweep below from running, so the new tables that the unreadable journal speaks
        // of are not deleted.
        if (!journal)
            throw UserError(QStringLiteral("Die Datei '%1' eines unterbrochenen Jahresübertrags "
                                           "kann nicht gelesen werden (%2).\r\n"
                                           "Bitte die Daten prüfen und die Datei entfernen.")
                                .arg(QDir::toNativeSeparators(file), why));
        ApplyJournal(*journal, client, store);
    }
    // New tables without a journal belong to a transfer that did not finish: the old year
    // stands as it was.
    for (const QString& ext : {QStringLiteral(".DBF"), QStringLiteral(".CDX")}) {
        for (const QString& file : store.Matching(dir + stemMask + ext)) {
            // The mask alone would match any eight-character name that begins with the stem, so
            // the name is checked in full before the file goes.
            if (IsTableFileOfKind(FileNameOf(file), QLatin1Char('N'))) store.Remove(file);
        }
    }
}

bool CompletePendingTransfers(const ClientPaths& client, YearStore& store) {
    // Without the folder there is nothing to complete. The lock file could not be created there
    // either, and the false that follows would look like a transfer still running.
    if (!QDir(client.Dir()).exists()) return true;
    ClientWorkLock lock(client);
    if (!lock.TryLock()) return false;
    CompletePendingTransfersLocked(client, store);
    return true;
}

}  // namespace tavo
