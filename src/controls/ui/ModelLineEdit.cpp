#include "ModelLineEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

#include "SpinButtons.h"

namespace tavo {

namespace {

constexpr int kButtonWidth = 15;

}  // namespace

ModelLineEdit::ModelLineEdit(QWidget* parent, const QColor& disableColor)
    : QLineEdit(parent), ColorStateProperties(new ColorStateBinder(this, disableColor)) {
    connect(this, &QLineEdit::textEdited, this, &ModelLineEdit::OnTextEdited);
}

void ModelLineEdit::SetSpin(bool spin) {
    if (spin == Spin()) return;
    if (spin) {
        m_spinButtons = new SpinButtons(this);
        m_spinButtons->show();
        connect(m_spinButtons, &SpinButtons::Up, this, [this] {
            SpinClicked(1);
            StepBy(1, true);
        });
        connect(m_spinButtons, &SpinButtons::Down, this, [this] {
            SpinClicked(-1);
            StepBy(-1, true);
        });
        connect(m_spinButtons, &SpinButtons::Pressed, this,
                [this] { setFocus(Qt::MouseFocusReason); });
    } else {
        delete m_spinButtons;
        m_spinButtons = nullptr;
    }
    LayoutChildren();
}

QToolButton* ModelLineEdit::SetPopupButton(bool on, const QString& objectName, GlyphKind glyph) {
    if (on && !m_popupButton) {
        m_popupButton = new QToolButton(this);
        m_popupButton->setObjectName(objectName);
        m_popupButton->setIcon(DrawGlyph(glyph, 12));
        m_popupButton->setFocusPolicy(Qt::NoFocus);
        m_popupButton->setCursor(Qt::ArrowCursor);
        m_popupButton->show();
    } else if (!on && m_popupButton) {
        delete m_popupButton;
        m_popupButton = nullptr;
    }
    LayoutChildren();
    return m_popupButton;
}

void ModelLineEdit::ShowModel() {
    const EditTextModel& model = TextModel();
    const bool modified = isModified();
    m_inKey = true;
    if (text() != model.Text()) setText(model.Text());
    if (model.SelLength() > 0) {
        setSelection(model.SelStart(), model.SelLength());
    } else {
        setCursorPosition(model.Cursor());
    }
    m_inKey = false;
    setModified(modified);
}

void ModelLineEdit::ReadCaret() {
    EditTextModel& model = TextModel();
    if (text() != model.Text()) model.TakeEditedText(text(), cursorPosition());
    model.SetCaret(cursorPosition(), selectionStart(),
                   hasSelectedText() ? static_cast<int>(selectedText().size()) : 0);
}

void ModelLineEdit::UserChanged() {
    TextModel().SetModified(true);
    setModified(true);
}

void ModelLineEdit::ClearModified() {
    TextModel().SetModified(false);
    setModified(false);
}

void ModelLineEdit::StepBy(int direction, bool beep) {
    if (!CanModify()) {
        if (beep) QApplication::beep();
        return;
    }
    ApplyKey([&] { return TextModel().Step(direction); });
}

bool ModelLineEdit::EraseKey(const QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return false;
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (!CanModify()) return true;
    ApplyKey(
        [&] { return key == Qt::Key_Backspace ? TextModel().Backspace() : TextModel().Delete(); });
    return true;
}

void ModelLineEdit::OnTextEdited(const QString& edited) {
    if (m_inKey) return;
    if (!CanModify()) {
        ShowModel();
        return;
    }
    const bool changed = TextModel().TakeEditedText(edited, cursorPosition());
    ShowModel();
    if (changed) UserChanged();
}

void ModelLineEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    LayoutChildren();
}

void ModelLineEdit::LayoutChildren() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int h = height() - 2 * frame;
    int x = width() - frame;
    if (m_popupButton) {
        x -= kButtonWidth;
        m_popupButton->setGeometry(x, frame, kButtonWidth, h);
    }
    if (m_spinButtons) {
        x -= kButtonWidth;
        m_spinButtons->setGeometry(x, frame, kButtonWidth, h);
    }
    setTextMargins(0, 0, width() - frame - x, 0);
}

}  // namespace tavo
