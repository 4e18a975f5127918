#pragma once

#include <QLabel>

#include "shell/ui/YearFrame.h"

namespace tavo {

// The main window's year selector: the list CbYears and, right of it, the label LbYears with
// the range of the listed years.
class TFrYEAR : public YearFrame {
    Q_OBJECT
public:
    explicit TFrYEAR(QWidget* parent = nullptr);

    // The label with the range is shown.
    bool AllYear() const { return m_allYear; }
    void SetAllYear(bool on);

    QString NextGroupTableName() const { return m_list.NextGroupTableName(); }
    QString NextAssetTableName() const { return m_list.NextAssetTableName(); }
    // The name of a table of the selected year; '?' gives the pattern of all its tables.
    QString YearTableName(QChar tableLetter) const { return m_list.YearTableName(tableLetter); }

    QLabel* LbYears() const { return m_lbYears; }

protected:
    void ShowRange() override;

private:
    QLabel* m_lbYears;
    bool m_allYear = true;
};

}  // namespace tavo
