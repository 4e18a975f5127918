#include "shell/MainCommands.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "shell/MainCommandList.h"
#include "store/Locations.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"

namespace tavo {

using C = MainCommand;

const char* const kNewVersionQuestion =
    "ACHTUNG !\r\n\r\nNeue Version\r\n\r\nVor dem Weiterarbeiten \"Generalreorganisation\" "
    "durchführen\r\n\r\nJetzt durchführen ?";
const char* const kNoGroupsQuestion =
    "ACHTUNG\r\n\r\nEs sind keine Gruppen angelegt !\r\nSpäter ist es nicht mehr möglich die "
    "Gruppen anzulegen.\r\n\r\nWollen Sie trotzdem Eingaben tätigen ?";
const char* const kNoTakeOverAfterAcquisitions =
    "ACHTUNG\r\n\r\nNach Neuzugängen sind keine Altübernahmen mehr möglich";
const char* const kTwoFollowingYears =
    "ACHTUNG\r\n\r\nEs können keine Neuzugänge erfasst werden\r\nes sind bereits 2 Folgejahre "
    "vorhanden";
const char* const kTransferDone =
    "ACHTUNG\r\n\r\nEs wurde bereits ein Jahresübertrag durchgeführt\r\ndieser Neuzugang fehlt "
    "im Folgejahr";

namespace {

constexpr MainCommand kReportItems[] = {C::Asw0, C::Asw1, C::Asw2, C::Asw3, C::Asw4, C::Asw5,
                                        C::Asw6, C::Asw7, C::Asw8, C::Asw9, C::Asw10};

}  // namespace

int ReportNumberOf(MainCommand command) {
    for (int i = 0; i < 11; ++i) {
        if (kReportItems[i] == command) return i;
    }
    return -1;
}

MainCommand ReportCommand(int report) {
    if (report < 0 || report > 10) return C::Count;
    return kReportItems[report];
}

namespace {

void ApplyDataRootRules(const MainSelection& s, MainViewState& st) {
    if (s.hasDataRoot) {
        st.panel1 = s.dataRoot;
        if (!s.writable) st.panel1 += QString::fromUtf8(kReadOnlyMark);
        st.SetEnabled(C::ManNew, true);
        st.SetEnabled(C::MenuMand, true);
    } else {
        st.panel1 = QString::fromUtf8(kNoPath);
        st.SetEnabled(C::ManNew, false);
        st.SetEnabled(C::MenuMand, false);
        st.SetEnabled(C::ManInfo, false);
        st.SetEnabled(C::ManMove, false);
    }
}

// The captions that name the year, and the commands that need more than one year.
void ApplyYearCaptions(const MainSelection& s, MainViewState& st) {
    if (s.yearEntries > 0) {
        const bool fbig = s.year > 2006;
        st.SetCaption(C::Asw1, fbig ? QStringLiteral("&Neuzugänge mit FBiG...")
                                    : QStringLiteral("&Neuzugänge mit IFB..."));
        st.SetCaption(C::Asw2,
                      fbig ? QStringLiteral("Anlagenver&zeichnis und Neuzugänge mit FBiG...")
                           : QStringLiteral("Anlagenver&zeichnis und Neuzugänge mit IFB..."));
        st.SetCaption(C::SafeYear, QStringLiteral("&Sichern Daten %1...").arg(s.year));
        if (s.SingleYear()) {
            st.SetEnabled(C::DelFirst, false);
            st.SetEnabled(C::ReorgAll, false);
            st.SetEnabled(C::SafeAll, false);
            st.SetCaption(C::SafeAll, QStringLiteral("&Sichern Daten aller Jahre..."));
        } else {
            st.SetEnabled(C::DelFirst, s.unlocked);
            st.SetEnabled(C::ReorgAll, s.unlocked);
            st.SetEnabled(C::SafeAll, s.unlocked);
            st.SetCaption(
                C::SafeAll,
                QStringLiteral("Sichern &Daten %1 bis %2...").arg(s.minYear).arg(s.maxYear));
        }
        st.SetCaption(C::Reorg, QStringLiteral("Reorganisation für %1...").arg(s.year));
        st.SetCaption(C::RestYear, QStringLiteral("Rücksichern Daten %1...").arg(s.year));
        st.SetCaption(C::NewY, QStringLiteral("Jahresübertrag nach %1...").arg(s.year + 1));
    } else {
        // No year: captions that name none.
        st.SetCaption(C::SafeYear, QStringLiteral("&Sichern Daten des Jahres..."));
        st.SetCaption(C::SafeAll, QStringLiteral("Sichern &aller Daten..."));
        st.SetCaption(C::Reorg, QStringLiteral("&Reorganisation..."));
        st.SetCaption(C::RestYear, QStringLiteral("Rücksichern Daten des Jahres..."));
        st.SetCaption(C::NewY, QStringLiteral("&Jahresübertrag ins Folgejahr..."));
    }
}

void ApplyClientRules(const MainSelection& s, MainViewState& st) {
    if (s.clientSelected && s.clientEntries > 0) {
        const bool u = s.unlocked;
        st.panel0 = ClientCountText(s.clientEntries);
        st.clientFrameEnabled = true;
        st.yearFrameEnabled = true;
        st.hideClientList = false;
        st.SetEnabled(C::GenReorg, true);
        // A selected client implies a data root: the master-data menu is usable again after a
        // run without one.
        st.SetEnabled(C::MenuStamm, true);
        for (const MainCommandEntry& e : MainCommandList()) {
            if (e.rule & kNeedsUnlocked) st.SetEnabled(e.command, u);
        }
        st.SetEnabled(C::Neuz2020, u && s.year > 2019);
        st.SetEnabled(C::ManDel, u && s.clientEntries > 1);
        st.SetEnabled(C::Asw1, s.hasAcquisitions);
        st.SetEnabled(C::Asw2, s.hasAcquisitions);
        st.SetEnabled(C::Asw10, s.hasGroups);
        st.SetEnabled(C::DelFirst, !s.SingleYear());
    } else {
        st.hideClientList = true;
        st.yearFrameEnabled = false;
        st.panel0.clear();
        for (const MainCommandEntry& e : MainCommandList()) {
            if (e.rule & kNeedsClient) st.SetEnabled(e.command, false);
        }
        st.SetEnabled(C::MenuStamm, s.hasDataRoot);
        st.SetEnabled(C::ManUpdate, s.hasDataRoot);
    }
}

}  // namespace

void ApplyCommandRules(const MainSelection& s, MainViewState& st) {
    ApplyDataRootRules(s, st);
    ApplyYearCaptions(s, st);
    ApplyClientRules(s, st);

    // A client master that cannot be used: nothing that would write into it.
    if (s.hasDataRoot && !s.masterUsable) {
        for (const MainCommandEntry& e : MainCommandList()) {
            if (e.rule & kNeedsMaster) st.SetEnabled(e.command, false);
        }
    }

    if (s.yearEntries > 0 && s.yearIndex == 0) st.newestYearAcquisitions = s.acquiredInYear > 0;
}

YearContents ReadYearContents(const QString& assetTablePath, const QString& groupTablePath,
                              int year) {
    YearContents c;
    c.hasAssets = CountRecords(assetTablePath) > 0;
    c.hasAcquisitions = CountRecords(assetTablePath, QStringLiteral("(merker = 'Z')")) > 0;
    c.hasGroups = CountRecords(groupTablePath, QStringLiteral("(gruppen_nr <> '999')")) > 0;
    c.acquiredInYear =
        CountRecords(assetTablePath, SqlFormat("(EXTRACT(YEAR FROM zug_datum) = %d)", {year}));
    return c;
}

QString LastYearSetList(int maxYear) {
    return SqlFormat("LAST_YEAR = '%s'",
                     {QString::number(maxYear).rightJustified(4, QLatin1Char(' '))});
}

void RenumberClientRecord(const QString& masterPath, const QString& oldNumber,
                          const QString& newNumber) {
    UpdateRecords(masterPath, SqlFormat("fnr = '%s'", {newNumber}),
                  SqlFormat("(fnr = '%s')", {oldNumber}));
}

QString YearsPanelText() {
    return QStringLiteral("1990 - %1      ").arg(QLatin1String(kReleaseYearText));
}

QString VersionPanelText() {
    return QStringLiteral("     ADS-Version %1 - %2")
        .arg(ProductVersionText(), QString::fromUtf8(kReleaseDateText));
}

bool CheckNewVersion(bool newVersion, MainPrompt& prompt,
                     const std::function<void()>& generalReorganisation) {
    if (!newVersion) return true;
    if (!prompt.AskNewVersion(QString::fromUtf8(kNewVersionQuestion))) return false;
    if (generalReorganisation) generalReorganisation();
    return true;
}

bool CheckGroups(const MainSelection& s, MainPrompt& prompt) {
    if (s.SingleYear() && !s.hasAssets && !s.hasGroups)
        return prompt.AskYesNo(QString::fromUtf8(kNoGroupsQuestion));
    return true;
}

bool CheckAcquisitionYears(const MainSelection& s, MainPrompt& prompt) {
    if (s.SingleYear()) {
        if (s.hasAcquisitions) return true;
        return prompt.AskOkCancel(QString::fromUtf8(kNoTakeOverAfterAcquisitions));
    }
    if (s.year <= s.maxYear - 2) {
        prompt.ShowError(QString::fromUtf8(kTwoFollowingYears));
        return false;
    }
    if (s.year == s.maxYear - 1) prompt.ShowWarning(QString::fromUtf8(kTransferDone));
    return true;
}

QString TakeOverYearsError(const MainSelection& s) {
    QString text;
    if (s.minYear < s.year)
        text = QStringLiteral("KEINE ALTÜBERNAHME MÖGLICH\r\n\r\nBereits Vorjahre vorhanden");
    if (s.year < s.maxYear)
        text = QStringLiteral("KEINE ALTÜBERNAHME MÖGLICH\r\n\r\nBereits Folgejahre vorhanden");
    if (s.SingleYear() && s.hasAcquisitions)
        text = QStringLiteral("KEINE ALTÜBERNAHME MÖGLICH\r\n\r\nBereits Neuzugänge vorhanden");
    return text;
}

bool CheckTakeOverYears(const MainSelection& s, MainPrompt& prompt) {
    const QString error = TakeOverYearsError(s);
    if (error.isEmpty()) return true;
    prompt.ShowError(error);
    return false;
}

QString MasterFileChoiceError(const QString& path, const QString& shownName) {
    const QFileInfo info(path);
    QString error;
    if (info.fileName().toUpper() != QLatin1String("EAFSTAXY.DBF"))
        error = QStringLiteral("Ungültige Datei");
    if (!QDir::fromNativeSeparators(info.absolutePath()).toUpper().contains(QLatin1String("AFA")))
        error = QStringLiteral("Verzeichnis '%1' fehlt").arg(QStringLiteral("AFA"));
    if (!info.exists() || info.isDir())
        error = QStringLiteral("Datei '%1' nicht vorhanden")
                    .arg(shownName.isEmpty() ? QDir::toNativeSeparators(path) : shownName);
    return error;
}

namespace {

// An existing path spelled as on disk, each of its parts found without regard to case; the
// path unchanged from the first part that does not exist.
QString ResolveEachPart(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'));
    QString resolved = parts.first();  // "" for an absolute path
    for (int i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString dir = resolved.isEmpty() ? QStringLiteral("/") : resolved;
        QString next = QDir(dir).filePath(part);
        if (!QFileInfo::exists(next)) {
            const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot);
            const auto match = std::find_if(names.begin(), names.end(), [&part](const QString& n) {
                return n.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (match == names.end()) return path;
            next = QDir(dir).filePath(*match);
        }
        resolved = next;
    }
    return resolved;
}

}  // namespace

MasterFileInput InterpretMasterFileInput(const QString& folder, const QString& typed) {
    QString text = typed.trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2).trimmed();
    if (text.isEmpty()) text = QStringLiteral("EAFSTAXY.DBF");
    QString path = QDir::fromNativeSeparators(text);
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isRelativePath(path)) path = QDir(folder).filePath(path);
    path = ResolveEachPart(QDir::cleanPath(path));

    MasterFileInput input;
    input.path = path;
    if (QFileInfo(path).isDir()) {
        input.kind = MasterFileInput::Kind::OpenFolder;
        return input;
    }
    input.error = MasterFileChoiceError(path, text);
    input.kind =
        input.error.isEmpty() ? MasterFileInput::Kind::Take : MasterFileInput::Kind::Refuse;
    return input;
}

QString DamagedYearTableMessage(const QString& file, const QString& reason) {
    return QStringLiteral(
               "Die Jahrestabelle\r\n%1\r\nkann nicht gelesen werden:\r\n%2\r\n\r\nDie "
               "anderen Jahre bleiben verwendbar. Eine Reorganisation des Jahres oder das "
               "Rücksichern seiner Daten kann die Tabelle wiederherstellen.")
        .arg(QDir::toNativeSeparators(file), reason);
}

QString NoWriteAccessMessage(const QString& reason, const QString& caption) {
    QString command = caption;
    command.remove(QLatin1Char('&'));
    while (command.endsWith(QLatin1Char('.')) || command.endsWith(QLatin1Char(' ')))
        command.chop(1);
    return reason + QStringLiteral("\r\n\r\n\"%1\" ist deshalb nicht möglich.").arg(command);
}

QString ProcessedRecordsText(qint64 n) {
    return QStringLiteral("Es wurden %1 bearbeitet").arg(RecordCountText(n));
}

}  // namespace tavo
