#include "register/EntryController.h"

#include "engine/DepreciationRules.h"
#include "register/AssetFields.h"
#include "register/LowValueLimit.h"
#include "store/ClientYear.h"
#include "store/FileUtil.h"
#include "store/Rounding.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "xbase/Dataset.h"

namespace tavo {

namespace {

QString GermanDate(const xbase::Date& date) {
    return QString::fromStdString(date.ToGerman());
}

double SumOf(const xbase::sql::Result& result, const char* column) {
    if (result.RowCount() == 0) return 0;
    const xbase::Value& v = result.At(0, column);
    return v.IsNumber() ? v.Number() : 0.0;
}

}  // namespace

EntryController::EntryController(EntryContext context, UserPrompt& prompt, QObject* parent)
    : QObject(parent),
      m_context(std::move(context)),
      m_prompt(prompt),
      m_journal(std::make_unique<JournalRows>(m_context.window, m_context.calendar.year)) {}

EntryController::~EntryController() {
    Close();
}

// ---- opening and counting -----------------------------------------------------------------------

void EntryController::Open() {
    m_entry = std::make_unique<xbase::Dataset>(ToFsPath(m_context.assetTablePath));
    m_journalData = std::make_unique<xbase::Dataset>(ToFsPath(m_context.assetTablePath));
    m_entry->Open();
    m_journalData->Open();
    ReadGroups();
    m_journal->SetHasGroups(HasGroups());
    m_journal->SetDataset(m_journalData.get());
    ReadTotals();
    m_defaults.reset();
    m_journalRow = m_journal->Count() - 1;
    StartNewEntry();
}

void EntryController::Close() {
    if (m_entry && m_entry->Active()) m_entry->Cancel();
    if (m_journal) m_journal->SetDataset(nullptr);
    if (m_journalData) m_journalData->Close();
    if (m_entry) m_entry->Close();
}

void EntryController::ReadGroups() {
    m_groups.clear();
    xbase::sql::Connection connection = OpenConnection(m_context.groupTablePath);
    const QString statement = SqlFormat(
        "SELECT gruppen_nr,g_be,g_z FROM \"%s\" WHERE (gruppen_nr <> '999') ORDER BY gruppen_nr",
        {FileNameOf(m_context.groupTablePath)});
    const xbase::sql::Result result = connection.Execute(statement.toStdString());
    for (size_t row = 0; row < result.RowCount(); ++row) {
        auto text = [&](size_t column) {
            const xbase::Value& v = result.At(row, column);
            return v.IsText() ? QString::fromStdString(v.Text()) : QString();
        };
        m_groups.append({text(0), text(1).trimmed(), text(2).trimmed()});
    }
}

void EntryController::ReadTotals() {
    xbase::sql::Connection connection = OpenConnection(m_context.assetTablePath);
    const QString file = FileNameOf(m_context.assetTablePath);
    const bool takenOver = m_context.window == EntryWindow::TakenOver;
    const QString sums =
        takenOver ? SqlFormat(
                        "SELECT SUM(ansch_wert) AS ANSCH_W, SUM(buchw_alt) AS BUCHW_A, "
                        "SUM(afa_betrag) AS AFA_BETR, SUM(buchw_neu) AS BUCHW_N FROM \"%s\";",
                        {file})
                  : SqlFormat(
                        "SELECT SUM(ansch_wert) AS ANSCH_W, SUM(buchw_alt) AS BUCHW_A, "
                        "SUM(afa_betrag) AS AFA_BETR, SUM(buchw_neu) AS BUCHW_N FROM \"%s\" "
                        "WHERE (merker <> 'A');",
                        {file});
    const xbase::sql::Result r = connection.Execute(sums.toStdString());
    m_totals = FooterTotals{};
    m_totals.acquisitionValue = Round2(SumOf(r, "ANSCH_W"));
    m_totals.openingValue = Round2(SumOf(r, "BUCHW_A"));
    m_totals.currentAmount = Round2(SumOf(r, "AFA_BETR"));
    m_totals.closingValue = Round2(SumOf(r, "BUCHW_N"));
    if (!takenOver) {
        const QString rest = SqlFormat(
            "SELECT SUM(REST_ABSCH) AS REST_AB FROM \"%s\" WHERE (merker = 'A');", {file});
        m_totals.residual = Round2(SumOf(connection.Execute(rest.toStdString()), "REST_AB"));
    }
}

void EntryController::RecountGroups() {
    RecountGroupRecords(m_context.groupTablePath, m_context.assetTablePath);
}

void EntryController::AfterTableChange(int row) {
    RecountGroups();
    ReadTotals();
    m_journal->Reload();
    const int rows = m_journal->Count();
    m_journalRow = rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
    emit JournalReloaded(m_journalRow);
}

QString EntryController::NextInventoryNumber(const QString& group) const {
    xbase::sql::Connection connection = OpenConnection(m_context.assetTablePath);
    const QString statement =
        SqlFormat("SELECT MAX(invent_nr) AS max_value FROM \"%s\" WHERE (gruppen_nr = '%s');",
                  {FileNameOf(m_context.assetTablePath), group});
    const xbase::sql::Result result = connection.Execute(statement.toStdString());
    int highest = 0;
    if (result.RowCount() > 0) {
        const xbase::Value& v = result.At(0, size_t(0));
        if (v.IsText()) highest = QString::fromStdString(v.Text()).trimmed().toInt();
        if (v.IsNumber()) highest = static_cast<int>(v.Number());
    }
    return QStringLiteral("%1").arg(std::min(highest + 1, 99999), 5);
}

QString EntryController::GroupName(const QString& number) const {
    for (const GroupInfo& g : m_groups)
        if (g.number.trimmed() == number.trimmed()) return g.name;
    return QString();
}

QStringList EntryController::Kinds() const {
    QStringList kinds;
    const int last = m_context.window == EntryWindow::Degressive ? 7 : 6;
    for (int k = 1; k <= last; ++k) kinds << QString::number(k);
    return kinds;
}

bool EntryController::JournalVisible() const {
    return m_entry && m_entry->Active() && m_entry->RecordCount() > 0;
}

uint32_t EntryController::JournalRecNo() const {
    return m_journal->RecNo(m_journalRow);
}

// ---- captions -------------------------------------------------------------------------------

QString EntryController::WindowCaption() const {
    const YearCalendar& c = m_context.calendar;
    if (m_context.window == EntryWindow::TakenOver)
        return QStringLiteral("Anlagegüter Altübernahme bis %1 (%2)")
            .arg(GermanDate(c.TakeOverDate()), m_context.currencyText);
    return QStringLiteral("Anlagegüter Neuzugänge von %1 - %2 (%3)")
        .arg(GermanDate(c.yearStart), GermanDate(c.entryLimit), m_context.currencyText);
}

QString EntryController::ModeCaption() const {
    if (m_context.window == EntryWindow::TakenOver) {
        if (m_mode == EntryMode::Browse) return QStringLiteral("Ansicht Anlagegüter");
        if (m_mode == EntryMode::Correction) return QStringLiteral("Korrektur Altübernahme");
        return QStringLiteral("Altübernahmen");
    }
    return EntryModeCaption(m_mode, m_mode == EntryMode::Browse ? m_groupView : QString());
}

QString EntryController::DateHint() const {
    const YearCalendar& c = m_context.calendar;
    if (m_context.window == EntryWindow::TakenOver)
        return QStringLiteral(
                   " Datum kleiner gleich %1 \r\n (Eingabe erforderlich) \r\n mit + und - "
                   "weiterzählen ")
            .arg(GermanDate(c.TakeOverDate()));
    return QStringLiteral(
               " Datum von %1 - %2 \r\n (Eingabe erforderlich) \r\n mit + und - weiterzählen ")
        .arg(GermanDate(c.yearStart), GermanDate(c.entryLimit));
}

QString EntryController::KindPanelText() const {
    if (m_context.window != EntryWindow::Degressive) return QStringLiteral("normale Abschreibung");
    return IsCurrentKind("17") ? QStringLiteral("degressive Abschreibung")
                               : QStringLiteral("Keine degressive AfA möglich");
}

QString EntryController::AmountCaption() const {
    if (m_context.window == EntryWindow::Degressive)
        return QStringLiteral("Degressive AfA laufend");
    return m_indicator.isEmpty() ? kIndicatorCurrent : m_indicator;
}

QString EntryController::StatusRecords() const {
    return BookingCountText(m_entry && m_entry->Active() ? m_entry->RecordCount() : 0);
}

QString EntryController::StatusSecond() const {
    if (m_mode == EntryMode::Browse) {
        if (GroupViewActive()) return RecordCountText(m_journal->Count());
        return QStringLiteral("RecNo %1").arg(JournalRecNo());
    }
    if (m_context.window == EntryWindow::TakenOver) return QString::number(m_halfYears);
    return QString();
}

QString EntryController::StatusFiles() const {
    const QString name = FileNameOf(m_context.assetTablePath);
    return name + QStringLiteral(" / ") + name;
}

QString EntryController::LowValueWarningText() const {
    return LowValueWarning(m_record, m_context.calendar.year);
}

bool EntryController::IsCurrentKind(const char* kinds) const {
    const QString k = m_record.GRUPPEN_ZE.trimmed();
    if (k.size() != 1) return false;
    for (const char* p = kinds; *p; ++p)
        if (k.front() == QLatin1Char(*p)) return true;
    return false;
}

bool EntryController::ChangingExisting() const {
    return m_mode != EntryMode::Browse && m_mode != EntryMode::NewEntry;
}

void EntryController::Emit() {
    emit Changed();
}

}  // namespace tavo
