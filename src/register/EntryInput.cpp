// The values typed into the entry panel and the rules each of them runs.
#include <QDate>
#include <QDateTime>

#include "engine/DepreciationRules.h"
#include "register/DegressiveDisposal.h"
#include "register/EntryController.h"
#include "store/Rounding.h"
#include "store/UserError.h"

namespace tavo {

namespace {

// Accepts a date-time, a date or text of the exact form dd.MM.yyyy. Other types, and text that
// names no real day such as "31.02.2021", leave d invalid and yield a default-constructed date, so
// a caller has to test the result before using it as a day.
xbase::Date DateOfVariant(const QVariant& value) {
    QDate d;
    if (value.typeId() == QMetaType::QDateTime)
        d = value.toDateTime().date();
    else if (value.typeId() == QMetaType::QDate)
        d = value.toDate();
    else if (value.typeId() == QMetaType::QString)
        d = QDate::fromString(value.toString(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) return {};
    return xbase::Date{d.year(), d.month(), d.day()};
}

// The way back from DateOfVariant: an empty date becomes an invalid QVariant, which matches none
// of the type branches there and so turns into an empty date again.
QVariant VariantOfDate(const xbase::Date& date) {
    if (date.IsNull()) return QVariant();
    return QDate(date.year, date.month, date.day);
}

// Cuts first and trims afterwards, so leading blanks use up width: with a width of 30, two blanks
// followed by 30 letters keep 28 letters.
QString Limited(const QString& text, int width) {
    return text.left(width).trimmed();
}

// The first day degressive depreciation may start from.
constexpr xbase::Date kFirstDegressiveDay{2020, 7, 1};

}  // namespace

// Reads the record as it stands, so computed amounts appear as soon as a recompute has replaced
// m_record. KeepResidual is the exception: it lives in the controller and is not part of the
// record. The inventory number is trimmed because it is stored right-aligned in five places.
QVariant EntryController::FieldValue(EntryField field) const {
    const AssetRecord& r = m_record;
    switch (field) {
        case EntryField::Group:
            return r.GRUPPEN_NR;
        case EntryField::InventNr:
            return r.INVENT_NR.trimmed();
        case EntryField::Description:
            return r.BEZEICHNUN;
        case EntryField::Supplier:
            return r.FIRMA;
        case EntryField::Address:
            return r.ANSCHRIFT;
        case EntryField::AcquisitionDate:
            return VariantOfDate(r.ZUG_DATUM);
        case EntryField::InServiceDate:
            return VariantOfDate(r.INB_DATUM);
        case EntryField::DisposalDate:
            return VariantOfDate(r.ABG_DATUM);
        case EntryField::KeepResidual:
            return m_keepResidual;
        case EntryField::Kind:
            return r.GRUPPEN_ZE;
        case EntryField::AcquisitionValue:
            return r.ANSCH_WERT;
        case EntryField::Life:
            return r.NUTZDAUER;
        case EntryField::Rate:
            return r.AFA_PROZ;
        case EntryField::Ifb:
            return r.IFB_PROZ;
        case EntryField::ProfitAllowance:
            return r.FBIG;
        case EntryField::DegressiveRate:
            return r.VORZ_PROZ;
        case EntryField::CurrentAmount:
            return r.AFA_BETRAG;
        case EntryField::PlannedAmount:
            return r.AFA_FOLGE;
        case EntryField::NewBookValue:
            return r.BUCHW_NEU;
        case EntryField::OldBookValue:
            return r.BUCHW_ALT;
        case EntryField::Residual:
            return r.REST_ABSCH;
        case EntryField::Accumulated:
            return r.AFA_KUM;
        case EntryField::Count:
            break;
    }
    return QVariant();
}

// The gate for typed values: a locked panel or a field that is not editable throws before anything
// is stored. Emit runs here only when StoreFieldValue returns true; the other branches either emit
// themselves or change nothing, so one input is not announced twice.
void EntryController::SetFieldValue(EntryField field, const QVariant& value) {
    if (!InputEnabled() || !Field(field).editable)
        throw UserError(QStringLiteral("Das Feld kann jetzt nicht geändert werden"));
    if (StoreFieldValue(field, value)) Emit();
}

// False where the step announces the change itself or nothing changes.
bool EntryController::StoreFieldValue(EntryField field, const QVariant& value) {
    switch (field) {
        case EntryField::Group:
            ChooseGroup(value.toString());
            return false;
        case EntryField::InventNr:
            SetInventoryText(value.toString());
            return false;
        case EntryField::Description:
            m_record.BEZEICHNUN = Limited(value.toString(), 30);
            return true;
        case EntryField::Supplier:
            m_record.FIRMA = Limited(value.toString(), 30);
            return true;
        case EntryField::Address:
            m_record.ANSCHRIFT = Limited(value.toString(), 40);
            return true;
        case EntryField::AcquisitionDate:
            // The returned message is dropped here. It stays in m_dateMessage until
            // TakeDateMessage fetches it.
            LeaveAcquisitionDate(DateOfVariant(value));
            return false;
        case EntryField::DisposalDate:
            // SetDisposalDate does not emit, unlike the acquisition date step, hence the true.
            SetDisposalDate(DateOfVariant(value));
            return true;
        case EntryField::KeepResidual:
            m_keepResidual = value.toBool();
            return true;
        case EntryField::ProfitAllowance:
            m_record.FBIG = value.toBool();
            return true;
        case EntryField::Kind:
            ChooseKind(value.toString());
            return false;
        // These values are derived, not typed: the in-service date follows the acquisition date,
        // and both amounts come from the recomputation. Input for them is ignored.
        case EntryField::InServiceDate:
        case EntryField::CurrentAmount:
        case EntryField::NewBookValue:
        case EntryField::Count:
            return false;
        // The remaining fields are numeric. A value that cannot be converted arrives in
        // StoreAmount as 0.
        default:
            StoreAmount(field, value.toDouble());
            return true;
    }
}

void EntryController::StoreAmount(EntryField field, double value) {
    switch (field) {
        case EntryField::AcquisitionValue:
            SetAcquisitionValue(value);
            break;
        case EntryField::Life:
            SetLife(value);
            break;
        case EntryField::Rate:
            SetRate(value);
            break;
        case EntryField::Ifb:
            // Kept as a whole number from 0 to 99: 12.6 is stored as 13, 120 as 99 and -5 as 0.
            m_record.IFB_PROZ = std::clamp(static_cast<int>(RoundTo(value, 0)), 0, 99);
            break;
        case EntryField::DegressiveRate:
            SetDegressiveRate(value);
            break;
        case EntryField::PlannedAmount:
            m_record.AFA_FOLGE = Round2(value);
            break;
        case EntryField::OldBookValue:
            m_record = TakenOverOpeningValue(m_record, value);
            break;
        case EntryField::Accumulated:
            // The accumulated amount is turned into the opening value it implies, so both fields
            // share one calculation. With an ANSCH_WERT of 1000, typing 300 here equals typing 700
            // as the old book value.
            m_record = TakenOverOpeningValue(m_record, m_record.ANSCH_WERT - value);
            break;
        case EntryField::Residual:
            // The limit comes from the last disposal calculation, set by StartDisposal or
            // SetDisposalDate.
            m_record.REST_ABSCH = LimitResidual(value, m_residualLimit);
            break;
        default:
            break;
    }
}

// The group goes first because it may bring its own kind, and ApplyKindRules then takes life and
// rate from that kind. Passing true recomputes the amounts even when life and rate stay the same.
void EntryController::ChooseGroup(const QString& number) {
    if (!InputEnabled()) return;
    ApplyGroupRule(number);
    ApplyKindRules(true);
    Emit();
}

// Only the first character after trimming counts, so a list text that starts with the kind can be
// passed whole. A kind that Kinds() does not offer is ignored without a signal, and the record
// keeps its old one.
void EntryController::ChooseKind(const QString& kind) {
    const QString k = kind.trimmed().left(1);
    if (!InputEnabled() || !Kinds().contains(k)) return;
    m_record.GRUPPEN_ZE = k;
    ApplyKindRules(true);
    Emit();
}

// Text that is no number, or one outside 1 to 99999, leaves the stored number alone. Emit still
// runs, so the panel can replace the rejected text with the stored number. An accepted 42 is
// stored as "   42".
void EntryController::SetInventoryText(const QString& text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (ok && number >= 1 && number <= 99999)
        m_record.INVENT_NR = QStringLiteral("%1").arg(number, 5);
    Emit();
}

// Counts from 1 when the stored text is no number, and stops at both ends: a step up from 99999
// stays at 99999, a step down from 1 stays at 1.
void EntryController::StepInventoryNumber(int delta) {
    bool ok = false;
    int number = m_record.INVENT_NR.trimmed().toInt(&ok);
    if (!ok) number = 1;
    number = std::clamp(number + delta, 1, 99999);
    m_record.INVENT_NR = QStringLiteral("%1").arg(number, 5);
    Emit();
}

// Returns an empty string when the date is acceptable, so callers use the text itself as the
// verdict. The taken-over window only sets an upper bound, the take-over date; the other windows
// require a date from yearStart to entryLimit, both included.
QString EntryController::DateRefusal(const xbase::Date& d) const {
    const YearCalendar& c = m_context.calendar;
    if (m_context.window == EntryWindow::TakenOver)
        return d.IsNull() || d > c.TakeOverDate() ? QStringLiteral("Ungültiges Datem") : QString();
    const QString invalid = QStringLiteral("Ungültiges Datum\r\n\r\n");
    // An empty date gets the bare heading and leaves here, before it can be compared with the
    // limits.
    if (d.IsNull()) return invalid;
    QString message;
    if (d > c.entryLimit)
        message = invalid + QStringLiteral("Datum muss kleiner gleich %1 sein")
                                .arg(QString::fromStdString(c.entryLimit.ToGerman()));
    // Appends to an existing message instead of replacing it, so that a date breaking both limits
    // reports both under one heading.
    if (d < c.yearStart)
        message = (message.isEmpty() ? invalid : message) +
                  QStringLiteral("Datum muss größer gleich %1 sein")
                      .arg(QString::fromStdString(c.yearStart.ToGerman()));
    // Tested only when the year limits raised no objection, so this reason does not pile up on
    // theirs. 30.06.2020 is refused, 01.07.2020 passes.
    if (m_context.window == EntryWindow::Degressive && message.isEmpty() && d < kFirstDegressiveDay)
        message = invalid + QStringLiteral(
                                "Degressive AfA ist erst für Anschaffungen nach dem 30.06.2020 "
                                "möglich");
    return message;
}

// A refused date is not kept: the take-over date or the entry limit takes its place, and the
// amounts are recomputed from that. The message therefore explains a replacement that has already
// happened.
QString EntryController::LeaveAcquisitionDate(const xbase::Date& date) {
    const YearCalendar& c = m_context.calendar;
    const QString message = DateRefusal(date);
    xbase::Date d = date;
    if (!message.isEmpty())
        d = m_context.window == EntryWindow::TakenOver ? c.TakeOverDate() : c.entryLimit;
    m_record.ZUG_DATUM = d;
    // While input is open, the in-service date is overwritten with each acquisition date. It has
    // to be set before the recomputation, which works on the whole record.
    if (InputEnabled()) m_record.INB_DATUM = d;
    RecomputeWindow();
    // Stored before Emit so that a listener reacting to the change can already fetch it. An
    // accepted date stores an empty text and thereby clears an older message.
    m_dateMessage = message;
    Emit();
    return message;
}

// Hands the message over and leaves an empty one behind, so each refusal is reported once.
QString EntryController::TakeDateMessage() {
    QString message;
    std::swap(message, m_dateMessage);
    return message;
}

// Converts the value in place and rebuilds the taken-over history from the result. m_euroDone
// records the conversion until SetAcquisitionValue stores a newly typed value and clears it.
void EntryController::ConvertToEuro() {
    if (!Enabled(EntryCommand::EuroConvert)) return;
    m_record.ANSCH_WERT = AtsToEur(m_record.ANSCH_WERT);
    RecomputeTakenOver();
    m_euroDone = true;
    Emit();
}

// ---- recomputing ----------------------------------------------------------------------------

void EntryController::Recompute(EnteredBy enteredBy) {
    // enteredBy tells the calculation which value of the life and rate pair leads. The result
    // replaces the whole record.
    const LinearResult result = RecalculateLinear(m_record, m_context.calendar, enteredBy, m_mode);
    m_record = result.record;
    // An empty indicator means the calculation has none to report; the one shown so far then
    // stays.
    if (!result.indicator.isEmpty()) m_indicator = result.indicator;
}

// Picks the calculation that belongs to the window. The linear one is told that the life leads, so
// a caller that changed only the rate has to go through SetRate.
void EntryController::RecomputeWindow() {
    switch (m_context.window) {
        case EntryWindow::Linear:
            Recompute(EnteredBy::Life);
            break;
        case EntryWindow::Degressive:
            RecomputeDegressive();
            break;
        case EntryWindow::TakenOver:
            RecomputeTakenOver();
            break;
    }
}

// Uses the degressive rate already in the record; SetDegressiveRate passes a newly typed one
// instead.
void EntryController::RecomputeDegressive() {
    m_record = DegressiveFirstYear(m_record, m_record.VORZ_PROZ, m_context.calendar);
}

// Refreshes m_halfYears together with the record, since both come from the same history and must
// match.
void EntryController::RecomputeTakenOver() {
    const TakenOverResult result = TakenOverHistory(m_record, m_context.calendar);
    m_record = result.record;
    m_halfYears = result.halfYears;
}

void EntryController::SetLife(double life) {
    const int decimals = m_mode == EntryMode::ChangeLife              ? 4
                         : m_context.window == EntryWindow::TakenOver ? 1
                                                                      : 2;
    switch (m_context.window) {
        case EntryWindow::Linear: {
            const LinearResult result =
                UsefulLifeEntered(m_record, life, m_context.calendar, m_mode, decimals);
            m_record = result.record;
            if (!result.indicator.isEmpty()) m_indicator = result.indicator;
            break;
        }
        // Only the pair of life and rate is updated here; the amounts of the degressive first year
        // are left as they are.
        case EntryWindow::Degressive:
            m_record.NUTZDAUER = RoundTo(life, decimals);
            m_record.AFA_PROZ = RateFromLife(m_record.NUTZDAUER, decimals);
            break;
        case EntryWindow::TakenOver:
            m_record.NUTZDAUER = RoundTo(life, decimals);
            m_record.AFA_PROZ = RateFromLife(m_record.NUTZDAUER, decimals);
            RecomputeTakenOver();
            break;
    }
    // Comes last so that the allowances are judged on the new life and rate.
    ApplyAllowances();
}

// The counterpart of SetLife with the same precision rules: here the rate leads and the life is
// derived from the rounded rate.
void EntryController::SetRate(double rate) {
    const int decimals = m_mode == EntryMode::ChangeLife              ? 4
                         : m_context.window == EntryWindow::TakenOver ? 1
                                                                      : 2;
    if (m_context.window == EntryWindow::Linear) {
        const LinearResult result =
            RateEntered(m_record, rate, m_context.calendar, m_mode, decimals);
        m_record = result.record;
        if (!result.indicator.isEmpty()) m_indicator = result.indicator;
    } else {
        m_record.AFA_PROZ = RoundTo(rate, decimals);
        m_record.NUTZDAUER = LifeFromRate(m_record.AFA_PROZ, decimals);
        if (m_context.window == EntryWindow::TakenOver) RecomputeTakenOver();
    }
    ApplyAllowances();
}

// Rounds before checking, so the limit applies to the value that would be stored: with a limit of
// 30, an input of 30.04 becomes 30.0 and passes, while 30.06 becomes 30.1 and is refused. The
// throw comes before the record is touched.
void EntryController::SetDegressiveRate(double rate) {
    const double limit = DegressiveRateLimit(m_record.GRUPPEN_ZE);
    const double r = RoundTo(rate, 1);
    if (r < 0 || r > limit)
        throw UserError(
            QStringLiteral("Größtmöglicher Wert = %1").arg(FormatGermanNumber(limit, 1)));
    m_record = DegressiveFirstYear(m_record, r, m_context.calendar);
}

void EntryController::SetAcquisitionValue(double value) {
    // Four decimals in this mode match m_oldValue, which StartChangeValue rounds the same way, so
    // old and new value can be compared.
    const int decimals = m_mode == EntryMode::ChangeValue ? 4 : 2;
    m_record.ANSCH_WERT = RoundTo(value, decimals);
    m_euroDone = false;
    RecomputeWindow();
}

// A date that gives no result clears the disposal date and leaves the other amounts of the record
// alone. Otherwise the record, the limit for the residual and the indicator are taken from the
// same result and belong together.
void EntryController::SetDisposalDate(const xbase::Date& date) {
    const DisposalResult result = DisposalAmountsOf(m_record, date, m_context.calendar);
    m_disposalComputed = result.computed;
    if (!result.computed) {
        m_record.ABG_DATUM = {};
        return;
    }
    m_record = result.record;
    m_residualLimit = result.residualLimit;
    if (!result.indicator.isEmpty()) m_indicator = result.indicator;
}

}  // namespace tavo
