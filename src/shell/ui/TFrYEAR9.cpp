#include "shell/ui/TFrYEAR9.h"

namespace tavo {

TFrYEAR9::TFrYEAR9(QWidget* parent) : YearFrame(YearFrameKind::Dialog, parent) {
    setObjectName(QStringLiteral("FrYEAR9"));
    UpdateWidths();
}

}  // namespace tavo
