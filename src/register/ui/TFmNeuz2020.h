#pragma once

#include "register/ui/TFmNeuz.h"

namespace tavo {

// The journal window of the degressive acquisitions from 2020 ("Neuzugang degressiv"): the
// acquisition window with the controller's rules for degressive depreciation.
class TFmNeuz2020 : public TFmNeuz {
    Q_OBJECT
public:
    TFmNeuz2020(EntryContext context, const ValuationSettings& settings, UserPrompt& prompt,
                QWidget* parent = nullptr);
};

// The journal window of the assets taken over ("Altübernahme"): the acquisition window with the
// controller's rules for assets taken over. In the acquisition date the Down arrow adds a day
// and the Up arrow takes one away.
class TFmAltu : public TFmNeuz {
    Q_OBJECT
public:
    TFmAltu(EntryContext context, const ValuationSettings& settings, UserPrompt& prompt,
            QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tavo
