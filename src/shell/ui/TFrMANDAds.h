#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>

#include "shell/ClientList.h"
#include "shell/MainView.h"

namespace tavo {

class UserPrompt;

// The client selector: a drop-down list of all clients of the client master over the panel
// PnMand, which reads "Kein Mandant angelegt" while there is none.
class TFrMANDAds : public QFrame, public ClientSelector {
    Q_OBJECT
public:
    explicit TFrMANDAds(QWidget* parent = nullptr);

    // The data root the list is read from.
    const QString& PathDat() const override { return m_pathDat; }
    void SetPathDat(const QString& path) override;
    // Sort order, kept in capitals: "FNR" by number, anything else by name.
    const QString& OrdY() const { return m_ordY; }
    void SetOrdY(const QString& order) override { m_ordY = order.toUpper(); }
    // The client to select after the next reload.
    void SetDefFNr(const QString& number) override { m_defFNr = number; }
    // First letter of the year tables (the main window sets 'F').
    QChar KindLetter() const { return m_kindLetter; }
    void SetKindLetter(QChar letter) override { m_kindLetter = letter; }

    // Reads the list anew and selects DefFNr (else the first entry); emits changed() when
    // the list has entries.
    void Reload() override;
    // Empties the list and shows `caption` on the panel in its place.
    void ShowEmpty(const QString& caption) override;
    int Count() const override { return m_cbMand->count(); }
    int CurrentIndex() const override { return m_cbMand->currentIndex(); }
    void SetCurrentIndex(int index) override { m_cbMand->setCurrentIndex(index); }

    // Number of the selected client (the digits among the first six characters of its entry);
    // empty when none is selected.
    QString FNr() const override;
    // The text of the selected entry, e.g. " [005] Muster GmbH".
    QString FullMand() const override;
    // The pattern of all year tables of the selected client, e.g. "F900????.DBF".
    QString MaskAll() const override;
    // PathDat + FNr + "/".
    QString ClientDirectory() const override;
    // ClientDirectory + "DAT" + FNr + ".INI".
    QString ClientIniPath() const override;

    // Deletes the data of a client that is not the selected one (see tavo::DeleteClientData),
    // with the hourglass meanwhile. True when its master record was deleted.
    bool DeleteClientData(const QString& number, UserPrompt& prompt);

    QComboBox* CbMand() const { return m_cbMand; }
    QLabel* PnMand() const { return m_pnMand; }

signals:
    // After each reload that found clients and on each choice of the user.
    void changed();

private:
    void OnIndexChanged(int index);

    QLabel* m_pnMand;
    QComboBox* m_cbMand;
    ClientList m_list;
    QString m_pathDat;
    QString m_ordY = QStringLiteral("FNR");
    QString m_defFNr;
    QChar m_kindLetter = QLatin1Char('F');
    bool m_reloading = false;
};

}  // namespace tavo
