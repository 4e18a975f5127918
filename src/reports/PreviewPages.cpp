/*
 * Keeps the preview's current page within the report and words its position.
 */
#include "reports/PreviewPages.h"

#include <algorithm>

namespace tavo {

bool PreviewPages::MoveTo(int page) {
    // m_count is at least 1, so the bounds never cross.
    const int target = std::clamp(page, 0, m_count - 1);
    if (target == m_current) return false;
    m_current = target;
    return true;
}

QString PreviewPages::Label() const {
    return QStringLiteral("Seite %1 von %2").arg(m_current + 1).arg(m_count);
}

}  // namespace tavo
