#include "EditTextModel.h"

#include <algorithm>

namespace tavo {

void EditTextModel::SetCaret(int cursor, int selStart, int selLength) {
    const int len = static_cast<int>(m_text.size());
    m_cursor = std::clamp(cursor, 0, len);
    if (selLength > 0 && selStart >= 0) {
        m_selStart = std::clamp(selStart, 0, len);
        m_selLength = std::min(selLength, len - m_selStart);
    } else {
        m_selStart = m_cursor;
        m_selLength = 0;
    }
}

}  // namespace tavo
