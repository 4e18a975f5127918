#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFmManSt;
}

namespace tavo {

class ClientEditor;
class ClientPrompt;

// The client editor "Mandantenstamm": the page "&Grunddaten" with the fields of a client, the
// navigator through the clients (edit mode), "&Ok" (F12) and "Abbruch". The window shows and
// collects; the ClientEditor it is given (opened by the caller) decides and saves.
class TFmManSt : public QDialog {
    Q_OBJECT
public:
    TFmManSt(ClientEditor& editor, ClientPrompt& prompt, QWidget* parent = nullptr);
    ~TFmManSt() override;

    // "&Ok": saves (a new client with its files); the window closes when the editor allows.
    void accept() override;
    // Cancel ("Abbruch", Esc, the close button): discards; closes when the editor allows.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetUpControls();
    void ShowRecord();
    void CollectRecord();
    void UpdateOk();
    void Move(int position);
    void CheckNumberAfterLeaving();
    void OpenNumberLookup();
    void FocusNumber();
    // Runs a step; an error is shown and gives false.
    bool Run(const std::function<void()>& step);

    std::unique_ptr<Ui::TFmManSt> m_ui;
    ClientEditor& m_editor;
    ClientPrompt& m_prompt;
};

}  // namespace tavo
