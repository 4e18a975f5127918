#pragma once

#include <memory>

#include "years/ui/RunDialog.h"

namespace Ui {
class TFNewY;
}

namespace tavo {

class YearTransfer;

// The dialog of the year transfer ("Jahresübertrag"): shows the client, the years, the euro
// switch and the business-year end of a YearTransfer, asks its questions on OK and runs it
// with a progress bar; Esc during the run asks whether to stop (the following year then stays
// as it was).
class TFNewY : public RunDialog {
    Q_OBJECT
public:
    TFNewY(YearTransfer& transfer, YearPrompt& prompt, QWidget* parent = nullptr);
    ~TFNewY() override;

    // OK: the questions, then the run; the dialog closes when the transfer is done.
    void OnOk();

private:
    void SetControlsEnabled(bool on);

    YearTransfer& m_transfer;
    std::unique_ptr<Ui::TFNewY> m_ui;
};

}  // namespace tavo
