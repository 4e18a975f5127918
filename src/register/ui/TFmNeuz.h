#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "register/EntryController.h"
#include "register/models/JournalModel.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TFmNeuz;
}

namespace tavo {

class EntryFieldLink;
class UserPrompt;
class ValuationSettings;

// The journal window of the acquisitions of a year: the journal with its footer, the button
// row of the row commands and the input panel of one asset. The same window serves the
// degressive acquisitions (TFmNeuz2020) and the assets taken over (TFmAltu): what differs is
// the controller's rules for the window kind. The window shows what the controller says and
// forwards the user's keys and clicks.
class TFmNeuz : public QDialog {
    Q_OBJECT
public:
    // Opens the tables; throws when one cannot be opened (the window then never appears).
    TFmNeuz(EntryContext context, const ValuationSettings& settings, UserPrompt& prompt,
            QWidget* parent = nullptr);
    ~TFmNeuz() override;

    EntryController& Controller() { return m_controller; }
    Ui::TFmNeuz& Form() { return *m_ui; }
    QAction* Action(EntryCommand command) const { return m_actions[int(command)]; }
    QWidget* Control(EntryField field) const { return m_controls[int(field)]; }
    const JournalModel& Journal() const { return m_journal; }
    const FooterModel& Footer() const { return m_footer; }
    // The warning of the status bar (a low-value asset above its limit).
    QString WarningText() const;

    // The pick list of the supplier and the address field (the lookup list of earlier values).
    std::function<void(QLineEdit* edit, const QString& tablePath, const QString& field)> pickList;
    // Opens a help topic (F1: topic 1010); nothing while unset.
    std::function<void(int topic)> showHelp;
    static constexpr int kHelpTopic = 1010;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Set-up (TFmNeuz.cpp).
    void SetUpActions();
    void SetUpJournal();
    void SetUpFields(const ValuationSettings& settings);
    void BindFields();
    void SetUpChoices(const ValuationSettings& settings);
    void SetUpPickLists();
    void Bind(EntryField field, QWidget* control, QWidget* label);
    // Showing the controller's state (EntryPanel.cpp).
    void ShowState();
    void ShowField(EntryField field);
    void ShowCommands();
    using CommandButtons = std::array<std::pair<QPushButton*, EntryCommand>, 13>;
    CommandButtons Buttons() const;
    void ShowStatus();
    void ShowCombos();
    // Commands.
    void Run(const std::function<void()>& command);
    bool CommitInput();
    void OnOk();
    void OnEscape();
    void OnCancel();
    void OnRowCommand(EntryCommand command);
    void OnBack();
    void OnEuro();
    void OnPickList(EntryField field);
    void ReportDateMessage();
    void FocusFirst();
    void FocusAfterStart(EntryCommand command);
    void FocusJournal(int row);
    void SelectJournalRow(int row);
    void SyncFooter();

    std::unique_ptr<Ui::TFmNeuz> m_ui;
    UserPrompt& m_prompt;
    EntryController m_controller;
    JournalModel m_journal;
    FooterModel m_footer;
    std::array<QAction*, kEntryCommandCount> m_actions{};
    std::array<QWidget*, kEntryFieldCount> m_controls{};
    std::array<QWidget*, kEntryFieldCount> m_labels{};
    std::array<EntryFieldLink*, kEntryFieldCount> m_links{};
    std::array<QLabel*, 3> m_status{};
    QLabel* m_warning = nullptr;
    QWidget* m_returnControl = nullptr;
    bool m_showing = false;
    // While a posting updates the window: the focus that leaves a control the posting disables
    // does not take the window into the journal.
    bool m_posting = false;
};

}  // namespace tavo
