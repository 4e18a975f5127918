#include "shell/ui/TFrBTN1.h"

#include <QDialog>

#include "shell/ui/WindowHelpers.h"
#include "ui_TFrBTN1.h"
#include "ui_TFrBTN2.h"

namespace tavo {

namespace {

constexpr int kEdge = 4;
constexpr int kGap = 2;

int CentredTop(const QWidget* bar, const QWidget* button) {
    return (bar->height() - button->height()) / 2;
}

}  // namespace

void CloseWithCancel(QWidget* widget) {
    if (!widget) return;
    QWidget* window = widget->window();
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

TFrBTN1::TFrBTN1(QWidget* parent) : QFrame(parent), m_ui(std::make_unique<Ui::TFrBTN1>()) {
    m_ui->setupUi(this);
    ApplyHint(m_ui->BnOk, QStringLiteral(" Eingabe bestätigen \r auch mit [Enter]-Taste |"));
    ApplyHint(m_ui->BnCnl, QStringLiteral(" Eingabe abbrechen \r auch mit [ESC]-Taste |"));
    ApplyHint(m_ui->BnClose,
              QStringLiteral(" Fenster schließen \r (auch mit Esc-Taste) |Fenster schließen (auch "
                             "mit Esc-Taste)"));
    connect(m_ui->BnClose, &QPushButton::clicked, this, [this] { CloseWithCancel(this); });
    SetEditing(false);
    PlaceButtons();
}

TFrBTN1::~TFrBTN1() = default;

void TFrBTN1::SetEditing(bool editing) {
    m_ui->BnOk->setVisible(editing);
    m_ui->BnCnl->setVisible(editing);
    m_ui->BnNew->setVisible(!editing);
    m_ui->BnEdt->setVisible(!editing);
    m_ui->BnDel->setVisible(!editing);
}

QPushButton* TFrBTN1::BnNew() const {
    return m_ui->BnNew;
}
QPushButton* TFrBTN1::BnEdt() const {
    return m_ui->BnEdt;
}
QPushButton* TFrBTN1::BnDel() const {
    return m_ui->BnDel;
}
QPushButton* TFrBTN1::BnOk() const {
    return m_ui->BnOk;
}
QPushButton* TFrBTN1::BnCnl() const {
    return m_ui->BnCnl;
}
QPushButton* TFrBTN1::BnClose() const {
    return m_ui->BnClose;
}

void TFrBTN1::PlaceButtons() {
    QPushButton* bnNew = m_ui->BnNew;
    bnNew->move(kEdge, CentredTop(this, bnNew));
    m_ui->BnEdt->move(bnNew->x() + bnNew->width() + kGap, CentredTop(this, m_ui->BnEdt));
    m_ui->BnDel->move(m_ui->BnEdt->x() + m_ui->BnEdt->width() + kGap,
                      CentredTop(this, m_ui->BnDel));
    m_ui->BnClose->move(width() - kEdge - m_ui->BnClose->width(), CentredTop(this, m_ui->BnClose));
    m_ui->BnOk->move(bnNew->pos());
    m_ui->BnCnl->move(m_ui->BnEdt->pos());
}

void TFrBTN1::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PlaceButtons();
}

TFrBTN2::TFrBTN2(QWidget* parent) : QFrame(parent), m_ui(std::make_unique<Ui::TFrBTN2>()) {
    m_ui->setupUi(this);
    connect(m_ui->BnCls, &QPushButton::clicked, this, [this] { CloseWithCancel(this); });
    PlaceButtons();
}

TFrBTN2::~TFrBTN2() = default;

QPushButton* TFrBTN2::BnOK() const {
    return m_ui->BnOK;
}
QPushButton* TFrBTN2::BnBrk() const {
    return m_ui->BnBrk;
}
QPushButton* TFrBTN2::BnCls() const {
    return m_ui->BnCls;
}

void TFrBTN2::PlaceButtons() {
    m_ui->BnOK->move(kEdge, CentredTop(this, m_ui->BnOK));
    m_ui->BnBrk->move(m_ui->BnOK->x() + m_ui->BnOK->width() + kGap, CentredTop(this, m_ui->BnBrk));
    m_ui->BnCls->move(width() - kEdge - m_ui->BnCls->width(), CentredTop(this, m_ui->BnCls));
}

void TFrBTN2::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PlaceButtons();
}

}  // namespace tavo
