#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "xbase/Value.h"
#include "years/FollowingYear.h"
#include "years/YearFiles.h"

namespace tavo {

class Progress;
class UserPrompt;
class YearPrompt;
class YearStore;

// What the year transfer of a client needs to know, from the client and year selection.
struct TransferRequest {
    ClientPaths client;
    QString clientName;  // FIRMA
    int year = 0;        // Y, the year that is closed
    int maxYear = 0;     // the newest year of the client
    QString bilanMon;    // BILAN_MON as stored (" 1" ... "12", empty counts as December)
    int changeYear = 0;  // CHANGE_Y
    // Currency of Y as the year selector shows it ("ATS", "EUR", empty with a single year).
    QString yearCurrency;
    xbase::Date today;
};

// The year transfer ("Jahresübertrag"): closes year Y of a client and builds Y+1 from its
// closing values. The dialog TFNewY shows its texts, passes the user's choices and runs it;
// a batch run can do the same with a policy in place of the questions.
//
// The tables of Y+1 are built beside the old ones and take their place only when complete
// (see TransferJournal.h): a failure, a cancel or a stopped machine leaves either the old
// Y+1 or the complete new one, and the additions of Y+1 that the user keeps stay in the old
// Y+1 until the new one holds them.
class YearTransfer {
public:
    YearTransfer(TransferRequest request, YearStore& store);

    // The refusals before the dialog opens: the year has not ended yet, or two following years
    // exist. Throws UserError with the message.
    static void CheckPreconditions(const TransferRequest& request);

    int OldYear() const { return m_request.year; }
    int NewYear() const { return m_request.year + 1; }

    // The texts of the dialog.
    QString PanelText() const;   // "  900  Name [ATS]"
    QString HeadText() const;    // "JAHRESÜBERTRAG\r\n\r\nvom Jahr 2025 nach 2026"
    QString StatusText() const;  // "F900Y25U.DBF -> F900Y26U.DBF"

    // "&Neues Jahr in EURO abrechnen".
    bool EuroVisible() const { return NewYear() < 2002; }
    bool EuroEnabled() const;
    bool EuroChecked() const { return m_euro; }
    void SetEuro(bool on) { m_euro = on; }

    // The business-year end: the month list shows the stored month and may be changed only
    // while it is December.
    static QStringList MonthNames();  // "Jänner" ... "Dezember"
    bool MonthEnabled() const;
    int StoredMonth() const;  // 1 ... 12
    void ChooseMonth(int month);
    int ChosenMonth() const;
    bool MonthChanged() const { return m_monthChanged; }

    // Additions ("Z") already entered in Y+1.
    qint64 AdditionsPresent() const { return m_additions; }

    // OK, before the run: the question about the moved business-year end and the one about
    // the additions of Y+1. MonthRefused: the user kept the month; the list goes back to
    // December and the dialog stays open.
    enum class Confirmation { Run, MonthRefused };
    Confirmation ConfirmOk(YearPrompt& prompt);

    // The transfer. The degressive question is asked per record (with "Ja, alle" and
    // "Nein, alle"); progress per record; a cancel stops it with Y+1 unchanged. Errors are
    // thrown, Y+1 unchanged.
    enum class Outcome { Done, Cancelled };
    Outcome Run(YearPrompt& prompt, Progress& progress);
    bool Result() const { return m_result; }

    int Divisor() const { return m_divisor; }
    bool KeepAdditions() const { return m_keepAdditions; }
    // Records per Append of the new asset table to the store (tests use small blocks).
    void SetBlockRecords(uint32_t n) { m_blockRecords = n > 0 ? n : 1; }

private:
    QString OldCurrency() const;
    CarryContext MakeContext(bool toEuro) const;
    void SaveAdditions();
    void BuildGroupTable(bool toEuro);
    bool BuildAssetTable(const CarryContext& context, YearPrompt& prompt, Progress& progress);
    void Commit(bool holdingSaved);
    void RemoveNewTables(bool holdingSaved);

    TransferRequest m_request;
    YearStore& m_store;
    bool m_euro = false;
    int m_chosenMonth = 0;
    bool m_monthChanged = false;
    int m_divisor = 1;
    qint64 m_additions = 0;
    bool m_keepAdditions = false;
    bool m_result = false;
    uint32_t m_blockRecords = 4096;
};

}  // namespace tavo
