#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "clients/ClientChoice.h"
#include "clients/ui/LookupTableModel.h"

class QPushButton;
class QTableView;

namespace Ui {
class TFmWahlFNR;
}

namespace tavo {

// The client choice: a grid of client numbers ("MNr", centred) and names
// ("Mandantenbezeichnung") in the order of the request, with the request's caption and OK
// caption. Enter or a double click chooses the current row, Esc closes.
class TFmWahlFNR : public QDialog {
    Q_OBJECT
public:
    TFmWahlFNR(const ClientChoiceRequest& request, const QList<ChosenClient>& rows,
               QWidget* parent = nullptr);
    ~TFmWahlFNR() override;

    // The row chosen (or current); -1 without one.
    int CurrentRow() const;
    QTableView* Grid() const;
    QPushButton* BnOk() const;
    QPushButton* BnCancel() const;

private:
    std::unique_ptr<Ui::TFmWahlFNR> m_ui;
    LookupTableModel m_model;
};

// The client choice of the domain operations, shown as TFmWahlFNR over `parent`.
class WahlFNRPicker : public ClientPicker {
public:
    explicit WahlFNRPicker(QWidget* parent) : m_parent(parent) {}
    std::optional<int> Pick(const ClientChoiceRequest& request,
                            const QList<ChosenClient>& rows) override;

private:
    QWidget* m_parent;
};

}  // namespace tavo
