#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "register/GroupEditor.h"
#include "register/models/GroupListModel.h"

class QButtonGroup;
class QLabel;

namespace Ui {
class TFmGrupp;
}

namespace tavo {

class UserPrompt;
class ValuationSettings;

// "Gruppe neu/bearbeiten": the groups of the selected year in a grid with the fields of the
// current group below it. The window shows what the GroupEditor says and forwards the user's
// keys and clicks to it.
class TFmGrupp : public QDialog {
    Q_OBJECT
public:
    // `caption` is the text of the panel PnFNr ("%s  [%4d]"). Throws UserError when the group
    // table cannot be opened.
    TFmGrupp(const QString& groupTablePath, const QString& assetTablePath, const QString& caption,
             const ValuationSettings& settings, UserPrompt& prompt, QWidget* parent = nullptr);
    ~TFmGrupp() override;

    GroupEditor& Editor() { return m_editor; }
    Ui::TFmGrupp& Form() { return *m_ui; }

    // Opens a help topic (F1: topic 2030); nothing while unset.
    std::function<void(int topic)> showHelp;
    static constexpr int kHelpTopic = 2030;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetUpTexts(const QString& caption);
    void AddKindButtons(const ValuationSettings& settings);
    void SetUpGrid();
    void AddStatusPanels(const QString& groupTablePath);
    void ConnectSignals();
    void Refresh();
    void ShowFields();
    void Run(const std::function<void()>& command);
    void OnNew();
    void OnEdit();
    void OnOk();
    void OnDelete();
    void OnCancel();
    bool StoreNumber();
    void SelectCurrent();

    std::unique_ptr<Ui::TFmGrupp> m_ui;
    UserPrompt& m_prompt;
    GroupEditor m_editor;
    GroupListModel m_model;
    QButtonGroup* m_kinds = nullptr;
    QLabel* m_statusFile = nullptr;
    bool m_showing = false;
};

}  // namespace tavo
