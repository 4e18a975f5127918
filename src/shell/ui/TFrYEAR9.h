#pragma once

#include "shell/ui/YearFrame.h"

namespace tavo {

// The year selector of the dialogs: the list CbYears alone, with 99 visible lines.
class TFrYEAR9 : public YearFrame {
    Q_OBJECT
public:
    explicit TFrYEAR9(QWidget* parent = nullptr);

    // Records of the year's group table.
    qint64 GroupCount() const { return m_list.GroupCount(); }
};

}  // namespace tavo
