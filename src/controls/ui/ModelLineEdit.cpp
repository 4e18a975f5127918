#include "ModelLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>

#include "SpinButtons.h"

namespace tavo {

namespace {

constexpr int kButtonWidth = 15;

}  // namespace

ModelLineEdit::ModelLineEdit(QWidget* parent)
    : QLineEdit(parent), ColorStateProperties(new ColorStateBinder(this)) {
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, &ModelLineEdit::OnTextEdited);
}

void ModelLineEdit::SetClock(MillisecondClock clock) {
    m_clock = std::move(clock);
    if (m_spinButtons) m_spinButtons->SetClock(m_clock);
}

void ModelLineEdit::SetSpin(bool spin) {
    if (spin == Spin()) return;
    if (spin) {
        m_spinButtons = new SpinButtons(this);
        m_spinButtons->SetClock(m_clock);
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

void ModelLineEdit::Refuse() {
    QApplication::beep();
    emit KeyRefused();
}

bool ModelLineEdit::CompleteInput(QString* error) {
    EditTextModel& model = TextModel();
    const QString before = model.Text();
    const bool modified = model.Modified();
    model.SetModified(false);
    const bool done = model.Complete(error);
    const bool changed = model.Modified();
    model.SetModified(modified || changed);
    if (model.Text() != before) ShowModel();
    if (changed) UserChanged();
    return done;
}

bool ModelLineEdit::AcceptInput() {
    QString error;
    if (CompleteInput(&error)) return true;
    QApplication::beep();
    emit InputError(error);
    return false;
}

void ModelLineEdit::StepBy(int direction, bool beep) {
    if (!CanModify()) {
        if (beep) QApplication::beep();
        return;
    }
    ApplyKey([&] { return TextModel().Step(direction); });
}

bool ModelLineEdit::CommonKey(QKeyEvent* event) {
    if (IsEnterKey(event)) {
        if (AcceptInput()) QLineEdit::keyPressEvent(event);  // on to the window
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteClipboard();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        CutSelection();
        return true;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) return true;
    const int key = event->key();
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return false;
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (!CanModify()) return true;
    ApplyKey(
        [&] { return key == Qt::Key_Backspace ? TextModel().Backspace() : TextModel().Delete(); });
    return true;
}

void ModelLineEdit::PasteClipboard() {
    if (!CanModify()) return;
    const QString pasted = QApplication::clipboard()->text();
    ApplyKey([&] { return TextModel().Paste(pasted); });
}

void ModelLineEdit::CutSelection() {
    if (!hasSelectedText()) return;
    copy();
    if (!CanModify()) return;
    ApplyKey([&] { return TextModel().Backspace(); });
}

void ModelLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The edit's own menu, in German, with every change going through the model.
    QMenu menu(this);
    const bool writable = !isReadOnly();
    menu.addAction(QStringLiteral("&Ausschneiden"), this, &ModelLineEdit::CutSelection)
        ->setEnabled(writable && hasSelectedText());
    menu.addAction(QStringLiteral("&Kopieren"), this, &QLineEdit::copy)
        ->setEnabled(hasSelectedText());
    menu.addAction(QStringLiteral("&Einfügen"), this, &ModelLineEdit::PasteClipboard)
        ->setEnabled(writable && !QApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Alles &markieren"), this, &QLineEdit::selectAll)
        ->setEnabled(!text().isEmpty());
    menu.exec(event->globalPos());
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
    if (TextModel().Refused()) Refuse();
}

void ModelLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (LeavesControl(event->reason()) && !AcceptInput()) TakeFocusBack(this);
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
