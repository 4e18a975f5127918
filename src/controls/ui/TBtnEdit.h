#pragma once

#include <QAction>
#include <QIcon>
#include <QPointer>
#include <QToolButton>
#include <memory>
#include <optional>

#include "ClrControls.h"

namespace tavo {

// The picture of the embedded button.
enum class TDBBtnEditStyle {
    stArrow,
    stCheck,
    stMinus,
    stOpen,
    stPath,
    stPlus,
    stSave,
    stDown,
    stCustom
};
// The bitmap name of a style ("bmDOWN" ...); empty for stCustom.
QString BitmapName(TDBBtnEditStyle style);

// A file-open dialog the button edit can show; the default one is Qt's, tests use their own.
class FileOpenDialog {
public:
    virtual ~FileOpenDialog() = default;
    // The chosen file name, or nothing when the dialog is cancelled.
    virtual std::optional<QString> Execute(QWidget* parent, const QString& fileName) = 0;
};

class QtFileOpenDialog : public FileOpenDialog {
public:
    QString title;
    QString filter;
    QString initialDir;
    std::optional<QString> Execute(QWidget* parent, const QString& fileName) override;
};

// The speed button inside the right edge of an edit, shared by the plain and the data-aware
// button edit.
class EditButton : public QObject {
    Q_OBJECT

public:
    explicit EditButton(QLineEdit* edit);

    QToolButton* Button() const { return m_button; }
    TDBBtnEditStyle Style() const { return m_style; }
    void SetStyle(TDBBtnEditStyle style);
    QIcon Glyph() const { return m_glyph; }
    void SetGlyph(const QIcon& glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count) { m_numGlyphs = count; }
    QString HintBtn() const { return m_button->toolTip(); }
    void SetHintBtn(const QString& hint) { m_button->setToolTip(hint); }
    QAction* Action() const { return m_action; }
    void SetAction(QAction* action) { m_action = action; }
    FileOpenDialog* Dialog() const { return m_dialog.get(); }
    void SetDialog(std::shared_ptr<FileOpenDialog> dialog) { m_dialog = std::move(dialog); }

signals:
    void BtnClick();
    void FileChosen(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnClicked();
    void Layout();
    void ApplyGlyph();

    QLineEdit* m_edit;
    QToolButton* m_button;
    TDBBtnEditStyle m_style = TDBBtnEditStyle::stDown;
    QIcon m_glyph;
    int m_numGlyphs = 1;
    QPointer<QAction> m_action;
    std::shared_ptr<FileOpenDialog> m_dialog;
};

// The button properties the plain and the data-aware button edit publish.
class EditButtonProperties {
public:
    EditButton* Btn() const { return m_button; }
    TDBBtnEditStyle Style() const { return m_button->Style(); }
    void SetStyle(TDBBtnEditStyle style) { m_button->SetStyle(style); }
    void SetGlyph(const QIcon& glyph) { m_button->SetGlyph(glyph); }
    void SetHintBtn(const QString& hint) { m_button->SetHintBtn(hint); }
    void SetAction(QAction* action) { m_button->SetAction(action); }
    void SetDialog(std::shared_ptr<FileOpenDialog> dialog) {
        m_button->SetDialog(std::move(dialog));
    }

protected:
    explicit EditButtonProperties(EditButton* button) : m_button(button) {}

private:
    EditButton* m_button;
};

// An edit with an embedded button: with a file dialog assigned the button chooses a file name,
// otherwise it raises BtnClick.
class TBtnEdit : public TClrEdit, public EditButtonProperties {
    Q_OBJECT

public:
    explicit TBtnEdit(QWidget* parent = nullptr);

signals:
    void BtnClick();
};

// The data-aware button edit.
class TDBBtnEdit : public TClrDBEdit, public EditButtonProperties {
    Q_OBJECT

public:
    explicit TDBBtnEdit(QWidget* parent = nullptr);

signals:
    void BtnClick();
};

}  // namespace tavo
