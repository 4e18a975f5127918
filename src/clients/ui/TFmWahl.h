#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

#include "clients/ui/LookupTableModel.h"

class QLineEdit;
class QTableView;

namespace Ui {
class TFmWahl;
}

namespace tavo {

// TFmWahl: the lookup list of the entry windows, a borderless list that opens at an edit like
// a drop-down and gives back the key field of the record chosen.
//
// The list shows the records of one table: the columns of the given fields with their
// headings, widths and alignments (LookupColumnOf: "Lieferfirma" for FIRMA,
// "Lieferantenanschrift" for ANSCHRIFT, ...), ordered by the first field, numbers as "1.234,50"
// ("-,--" for zero). It opens directly below the edit, above it near the bottom of the screen,
// and moved left at the right screen edge; it is as high as its heading and at most 8 rows and
// scrolls with a vertical scroll bar beyond. A click, a double click or Enter chooses the current
// row; Esc or a click outside cancels; Home and End go to the first and the last record.
//
// Supplier and address of an asset (the values entered before, each once; a single typed
// character narrows the list to the values starting with it):
//
//     LookupTextValue(ui->EdFIRMA, assetTablePath, QStringLiteral("FIRMA"));
//     LookupTextValue(ui->EdANSCHRIFT, assetTablePath, QStringLiteral("ANSCHRIFT"));
//
// The chosen value replaces the edit's text as if typed (a data-aware edit marks its field
// modified) and is selected.
//
// Any other list, with fields, condition and key field of one's own:
//
//     if (const auto key = TFmWahl::Choose(edit, tablePath, QStringLiteral("KNR,KBE"),
//                                          SqlFormat("(KART = '%s')", {kind}),
//                                          QStringLiteral("KNR")))
//         ...
//
// The condition is SQL text of the program (built with SqlFormat, so that values are literals);
// "WHERE " is put in front when missing. Nothing typed by the user goes into it as SQL.
class TFmWahl : public QDialog {
    Q_OBJECT
public:
    explicit TFmWahl(QWidget* parent = nullptr);
    ~TFmWahl() override;

    // The whole drop-down: nothing (and no window) unless `control` is an edit and the table
    // file exists; an error of the query is shown ("Fehler" with what failed); no record gives
    // nothing, a single record its key at once; otherwise the list opens at the edit and waits
    // for the choice. The key field's value of the record chosen, as text.
    static std::optional<QString> Choose(QWidget* control, const QString& tablePath,
                                         const QString& fields, const QString& condition,
                                         const QString& keyField);

    // The steps of Choose, for windows that need them one by one. Load reads the records
    // (`keyField` must be one of `fields`) and returns their number; it throws the engine's
    // errors and std::invalid_argument for a field list that is no list of field names.
    int Load(const QString& tablePath, const QString& fields, const QString& condition,
             const QString& keyField);
    // Sizes the list (heading and at most 8 rows) and places it at `control` on its screen.
    void PlaceAt(QWidget* control);
    // The key of the current row (empty without one).
    QString CurrentKey() const;
    int RecordCount() const { return m_model.rowCount(); }
    QTableView* Grid() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::unique_ptr<Ui::TFmWahl> m_ui;
    LookupTableModel m_model;
    QStringList m_keys;
};

// The text-value lookup on `field` of the table at `tablePath` for `edit` (see above). True
// when a value was chosen and put into the edit.
bool LookupTextValue(QLineEdit* edit, const QString& tablePath, const QString& field);

}  // namespace tavo
