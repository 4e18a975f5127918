#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <functional>
#include <memory>

#include "reports/AswController.h"

class QAbstractButton;
class QCheckBox;

namespace Ui {
class TFmAswAFA;
}

namespace tavo {

class TFormPosition;
class TrbReportForm;
class UserPrompt;

// The evaluation window "Auswertungen": the year, one of the reports on three pages, the
// options, and preview, print or PDF export. The window shows the state of its AswController
// and forwards every action to it; the report itself is built by its report form.
class TFmAswAFA : public QDialog {
    Q_OBJECT
public:
    // Opens on report `number` (0 .. 10) for the client and year of `context`.
    TFmAswAFA(AswContext context, int number, UserPrompt& prompt, QWidget* parent = nullptr);
    ~TFmAswAFA() override;

    AswController& Controller() { return *m_controller; }

    // The output devices, replaceable for tests: the preview window and the printer.
    std::function<void(TrbReportForm&, const OutputJob&)> showPreview;
    std::function<void(TrbReportForm&, const OutputJob&)> printReport;
    // The folder dialog of the export path; an empty result leaves the path as it is.
    std::function<QString(const QString& prompt, const QString& start)> askDirectory;
    // The settings dialog; true when it saved.
    std::function<bool()> editSettings;

    // The output command for the device of a button.
    void RunOutput(OutputDevice device);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void LayOut();
    void FillYears(const AswContext& context);
    void ConnectSignals();
    void ApplyState();
    void ApplyPdfMode();
    void OnYearChanged();
    void OnPageChanged(int page);
    void ChooseFolder();
    void OpenSettings();
    bool HandleKey(QKeyEvent* event);
    QCheckBox* OptionBox(AswOption option) const;

    std::unique_ptr<Ui::TFmAswAFA> m_ui;
    UserPrompt& m_prompt;
    std::unique_ptr<AswController> m_controller;
    std::unique_ptr<TFormPosition> m_formPos;
    QButtonGroup m_reports;
    bool m_applying = false;
};

}  // namespace tavo
