#include "clients/ui/TFmWahlFNR.h"

#include <QHeaderView>

#include "ui_TFmWahlFNR.h"

namespace tavo {

TFmWahlFNR::TFmWahlFNR(const ClientChoiceRequest& request, const QList<ChosenClient>& rows,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::TFmWahlFNR>()) {
    m_ui->setupUi(this);
    if (!request.caption.isEmpty()) setWindowTitle(request.caption);
    if (!request.okCaption.isEmpty()) m_ui->BnOk->setText(request.okCaption);

    const bool nameFirst = request.NameFirst();
    const LookupColumn number{QStringLiteral("FNR"), QStringLiteral("MNr"), 35, Qt::AlignHCenter};
    const LookupColumn name{QStringLiteral("FIRMA"), QStringLiteral("Mandantenbezeichnung"), 262,
                            Qt::AlignLeft};
    QList<QStringList> cells;
    for (const ChosenClient& c : rows)
        cells << (nameFirst ? QStringList{c.name, c.number} : QStringList{c.number, c.name});
    m_model.Reset(nameFirst ? QList<LookupColumn>{name, number} : QList<LookupColumn>{number, name},
                  cells);

    QTableView* grid = m_ui->grdWahl;
    grid->setModel(&m_model);
    // Screens beyond 96 dpi get wider columns and higher rows.
    const bool large = logicalDpiX() > 96;
    const double scale = large ? 1.26 : 1.0;
    for (int column = 0; column < 2; ++column)
        grid->horizontalHeader()->resizeSection(column,
                                                qRound(m_model.Columns()[column].width * scale));
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(large ? 27 : fontMetrics().height() + 6);
    if (!rows.isEmpty()) grid->selectRow(0);
    connect(grid, &QTableView::doubleClicked, this, &QDialog::accept);
    setFixedSize(sizeHint().expandedTo(QSize(qRound(340 * scale), qRound(320 * scale))));
    grid->setFocus();
}

TFmWahlFNR::~TFmWahlFNR() = default;

int TFmWahlFNR::CurrentRow() const {
    const QModelIndex index = m_ui->grdWahl->currentIndex();
    return index.isValid() ? index.row() : -1;
}

QTableView* TFmWahlFNR::Grid() const {
    return m_ui->grdWahl;
}

QPushButton* TFmWahlFNR::BnOk() const {
    return m_ui->BnOk;
}

QPushButton* TFmWahlFNR::BnCancel() const {
    return m_ui->BnCancel;
}

std::optional<int> WahlFNRPicker::Pick(const ClientChoiceRequest& request,
                                       const QList<ChosenClient>& rows) {
    TFmWahlFNR dialog(request, rows, m_parent);
    if (dialog.exec() != QDialog::Accepted || dialog.CurrentRow() < 0) return std::nullopt;
    return dialog.CurrentRow();
}

}  // namespace tavo
