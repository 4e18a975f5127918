#include "TFormCalc.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QScreen>

#include "ui_TFormCalc.h"

namespace tavo {

TFormCalc::TFormCalc(QWidget* edit, double value, int digits, const QColor& color)
    : QWidget(edit, Qt::Popup), m_ui(std::make_unique<Ui::TFormCalc>()), m_model(value, digits) {
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    setAutoFillBackground(true);
    QPalette display = m_ui->Lb_Erg->palette();
    display.setColor(QPalette::Window, Qt::white);
    display.setColor(QPalette::WindowText, Qt::black);
    m_ui->Lb_Erg->setPalette(display);
    QFont displayFont = m_ui->Lb_Erg->font();
    displayFont.setBold(true);
    m_ui->Lb_Erg->setFont(displayFont);
    m_ui->Lb_Erg->setIndent(4);

    for (int d = 0; d <= 9; ++d) {
        Connect(qPrintable(QStringLiteral("Bn%1").arg(d)), [this, d] { m_model.Digit(d); });
    }
    Connect("BnComma", [this] { m_model.DecimalKey(); });
    Connect("BnAdd", [this] { m_model.Operator(u'+'); });
    Connect("BnSub", [this] { m_model.Operator(u'-'); });
    Connect("BnMul", [this] { m_model.Operator(u'*'); });
    Connect("BnDiv", [this] { m_model.Operator(u'/'); });
    Connect("BnPercent", [this] { m_model.Percent(); });
    Connect("BnEqual", [this] { m_model.Equals(); });
    Connect("BnSign", [this] { m_model.ChangeSign(); });
    Connect("BnC", [this] { m_model.Clear(); });
    Connect("BnCE", [this] { m_model.ClearEntry(); });
    Connect("BnMC", [this] { m_model.MemoryClear(); });
    Connect("BnMR", [this] { m_model.MemoryRecall(); });
    Connect("BnMPlus", [this] { m_model.MemoryAdd(); });
    Connect("BnMMinus", [this] { m_model.MemorySubtract(); });
    connect(m_ui->BnBack, &QAbstractButton::clicked, this, &TFormCalc::TakeAndClose);
    Refresh();
}

TFormCalc::~TFormCalc() = default;

void TFormCalc::Connect(const char* button, std::function<void()> action) {
    auto* b = findChild<QAbstractButton*>(QString::fromLatin1(button));
    if (!b) return;
    connect(b, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
        action();
        Refresh();
    });
}

QString TFormCalc::DisplayText() const {
    return m_ui->Lb_Erg->text();
}

bool TFormCalc::MemoryMarkShown() const {
    return m_ui->LB_M->text() == QStringLiteral("M");
}

void TFormCalc::Refresh() {
    m_ui->Lb_Erg->setText(m_model.Display());
    m_ui->LB_M->setText(m_model.MemoryMark() ? QStringLiteral("M") : QString());
}

void TFormCalc::ShowBeside(const QRect& editRect, TCalcPosition position) {
    adjustSize();
    QRect screenRect(0, 0, 1 << 20, 1 << 20);
    if (QScreen* s = parentWidget() ? parentWidget()->screen() : screen()) {
        screenRect = s->availableGeometry();
    }
    move(PlacePopup(editRect, size(), position, screenRect));
    show();
    setFocus(Qt::PopupFocusReason);
}

void TFormCalc::TakeAndClose() {
    if (m_model.Take()) {
        close();
    } else {
        Refresh();
    }
}

void TFormCalc::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            TakeAndClose();
            return;
        case Qt::Key_Escape:
            close();
            return;
        default:
            break;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && m_model.Key(typed[0])) {
        Refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFormCalc::closeEvent(QCloseEvent* event) {
    if (!m_reported) {
        m_reported = true;
        emit Closed(m_model.Taken(), m_model.Result());
    }
    QWidget::closeEvent(event);
}

}  // namespace tavo
