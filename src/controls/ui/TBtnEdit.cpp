#include "TBtnEdit.h"

#include <QEvent>
#include <QFileDialog>
#include <QStyle>

#include "Glyphs.h"

namespace tavo {

QString BitmapName(TDBBtnEditStyle style) {
    switch (style) {
        case TDBBtnEditStyle::stArrow:
            return QStringLiteral("bmARROW");
        case TDBBtnEditStyle::stCheck:
            return QStringLiteral("bmCHECK");
        case TDBBtnEditStyle::stMinus:
            return QStringLiteral("bmMINUS");
        case TDBBtnEditStyle::stOpen:
            return QStringLiteral("bmOPEN");
        case TDBBtnEditStyle::stPath:
            return QStringLiteral("bmPATH");
        case TDBBtnEditStyle::stPlus:
            return QStringLiteral("bmPLUS");
        case TDBBtnEditStyle::stSave:
            return QStringLiteral("bmSAVE");
        case TDBBtnEditStyle::stDown:
            return QStringLiteral("bmDOWN");
        case TDBBtnEditStyle::stCustom:
            return {};
    }
    return {};
}

std::optional<QString> QtFileOpenDialog::Execute(QWidget* parent, const QString& fileName) {
    const QString start = fileName.isEmpty() ? initialDir : fileName;
    const QString chosen = QFileDialog::getOpenFileName(parent, title, start, filter);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

EditButton::EditButton(QLineEdit* edit)
    : QObject(edit), m_edit(edit), m_button(new QToolButton(edit)) {
    m_button->setObjectName(QStringLiteral("BtnEditButton"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->show();
    connect(m_button, &QToolButton::clicked, this, &EditButton::OnClicked);
    edit->installEventFilter(this);
    ApplyGlyph();
    Layout();
}

void EditButton::SetStyle(TDBBtnEditStyle style) {
    m_style = style;
    ApplyGlyph();
}

void EditButton::SetGlyph(const QIcon& glyph) {
    m_glyph = glyph;
    ApplyGlyph();
}

void EditButton::ApplyGlyph() {
    GlyphKind kind = GlyphKind::Down;
    switch (m_style) {
        case TDBBtnEditStyle::stArrow:
            kind = GlyphKind::Arrow;
            break;
        case TDBBtnEditStyle::stCheck:
            kind = GlyphKind::Check;
            break;
        case TDBBtnEditStyle::stMinus:
            kind = GlyphKind::Minus;
            break;
        case TDBBtnEditStyle::stOpen:
            kind = GlyphKind::Open;
            break;
        case TDBBtnEditStyle::stPath:
            kind = GlyphKind::Path;
            break;
        case TDBBtnEditStyle::stPlus:
            kind = GlyphKind::Plus;
            break;
        case TDBBtnEditStyle::stSave:
            kind = GlyphKind::Save;
            break;
        case TDBBtnEditStyle::stDown:
            kind = GlyphKind::Down;
            break;
        case TDBBtnEditStyle::stCustom:
            m_button->setIcon(m_glyph);
            return;
    }
    m_button->setIcon(DrawGlyph(kind));
}

void EditButton::Layout() {
    const int frame = m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit);
    const int height = std::min(m_edit->height() - 2 * frame, m_edit->minimumSizeHint().height());
    const int width = std::max(18, height - 2);
    m_button->setGeometry(m_edit->width() - frame - width, (m_edit->height() - height) / 2, width,
                          height);
    m_edit->setTextMargins(0, 0, width, 0);
}

bool EditButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        Layout();
    }
    return QObject::eventFilter(watched, event);
}

void EditButton::OnClicked() {
    if (m_action) {
        m_action->trigger();
        return;
    }
    if (m_dialog) {
        if (const auto chosen = m_dialog->Execute(m_edit, m_edit->text())) emit FileChosen(*chosen);
        return;
    }
    emit BtnClick();
}

// ---------------------------------------------------------------------------------------------

TBtnEdit::TBtnEdit(QWidget* parent) : TClrEdit(parent), EditButtonProperties(new EditButton(this)) {
    connect(Btn(), &EditButton::BtnClick, this, &TBtnEdit::BtnClick);
    connect(Btn(), &EditButton::FileChosen, this,
            [this](const QString& name) { SetUserText(name); });
}

TDBBtnEdit::TDBBtnEdit(QWidget* parent)
    : TClrDBEdit(parent), EditButtonProperties(new EditButton(this)) {
    connect(Btn(), &EditButton::BtnClick, this, &TDBBtnEdit::BtnClick);
    connect(Btn(), &EditButton::FileChosen, this,
            [this](const QString& name) { SetUserText(name); });
}

}  // namespace tavo
