#pragma once

#include <QDialog>
#include <QMessageBox>
#include <array>
#include <functional>
#include <memory>

namespace Ui {
class TFAfaCo;
}

namespace tavo {

class TSpinDblEdit;
class ValuationSettings;

// "Teilwerte-Prozente": the six valuation percentages the user may change. OK saves them to
// Tavo.INI and reads them back into the settings, so kind texts and reports use them at once;
// "Schließen" and Esc ask whether to save when a field was changed.
class TFAfaCo : public QDialog {
    Q_OBJECT
public:
    explicit TFAfaCo(ValuationSettings& settings, QWidget* parent = nullptr);
    ~TFAfaCo() override;

    // The six fields in the order of the percentages 1 to 6.
    std::array<TSpinDblEdit*, 6> Fields() const;
    bool Changed() const { return m_changed; }

    // The question on closing after a change: Yes, No or Cancel (a message box unless replaced).
    std::function<QMessageBox::StandardButton(const QString&)> askSave;
    // Opens a help topic (F1: topic 4020); nothing while unset.
    std::function<void(int topic)> showHelp;
    static constexpr int kHelpTopic = 4020;
    // Errors of saving (an error box unless replaced).
    std::function<void(const QString&)> showError;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Save();

    std::unique_ptr<Ui::TFAfaCo> m_ui;
    ValuationSettings& m_settings;
    bool m_changed = false;
    bool m_closing = false;
};

}  // namespace tavo
