#pragma once

#include <QComboBox>
#include <QFrame>

#include "shell/MainView.h"
#include "shell/YearList.h"

namespace tavo {

// What both year selectors share: the drop-down list CbYears over a YearList.
class YearFrame : public QFrame, public YearSelector {
    Q_OBJECT
public:
    YearFrame(YearFrameKind kind, QWidget* parent);

    // The list with everything derived from the selected year.
    const YearList& List() const override { return m_list; }

    QChar Art() const { return m_list.Art(); }
    void SetArt(QChar art) { m_list.SetArt(art); }
    void SetFNr(const QString& number) override { m_list.SetFNr(number); }
    const QString& ClientDirectory() const { return m_list.ClientDirectory(); }
    void SetClientDirectory(const QString& dir) override { m_list.SetClientDirectory(dir); }
    bool CurrencyDisplay() const { return m_list.CurrencyDisplay(); }
    void SetCurrencyDisplay(bool on);
    void SetChangeYear(int year) override { m_list.SetChangeYear(year); }
    int BilMon() const { return m_list.BilMon(); }
    void SetBilMon(int month) override { m_list.SetBilMon(month); }
    void SetDefYear(int year) override { m_list.SetDefYear(year); }
    void SetMayCreateTables(bool on) override { m_list.SetMayCreateTables(on); }
    void SetToday(const QDate& today) { m_list.SetToday(today); }

    // Rebuilds the list (see YearList::Fill) and shows it; errors propagate after the list is
    // shown empty.
    void Fill() override;
    // Empties the list (no client).
    void Clear() override;

    int Year() const { return m_list.Year(); }
    QString YearStr() const { return m_list.YearStr(); }
    int MinYear() const { return m_list.MinYear(); }
    int MaxYear() const { return m_list.MaxYear(); }
    bool IsSingleYear() const { return m_list.IsSingleYear(); }
    QString YearCurrency() const { return m_list.YearCurrency(); }
    QString GroupTableName() const { return m_list.GroupTableName(); }
    QString AssetTableName() const { return m_list.AssetTableName(); }
    QString GroupTablePath() const { return m_list.GroupTablePath(); }
    QString AssetTablePath() const { return m_list.AssetTablePath(); }
    qint64 AssetCount() const { return m_list.AssetCount(); }
    QDate YearStart() const { return m_list.YearStart(); }
    QDate ClosingDate() const { return m_list.ClosingDate(); }
    QDate YearEnd() const { return m_list.YearEnd(); }
    QDate EntryLimit() const { return m_list.EntryLimit(); }
    QString YearStartText() const { return m_list.YearStartText(); }
    QString EntryLimitText() const { return m_list.EntryLimitText(); }
    YearCalendar Calendar(bool fm3) const { return m_list.Calendar(fm3); }

    // Selects the entry of a list index, as the user would (emits changed()).
    void SelectIndex(int index) override;

    QComboBox* CbYears() const { return m_cbYears; }

signals:
    // The user chose another year.
    void changed();

protected:
    // Shows the range of the filled list (TFrYEAR's label).
    virtual void ShowRange() {}
    void UpdateWidths();

    YearList m_list;
    QComboBox* m_cbYears;

private:
    void ShowList();
    void OnIndexChanged(int index);

    bool m_filling = false;
};

}  // namespace tavo
