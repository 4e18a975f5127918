#pragma once

#include <QString>

namespace tavo {

// The page navigation of the preview window: one page at a time, or all pages continuously,
// as the print setting "Seiten fortlaufend anzeigen" says.
class PreviewPages {
public:
    PreviewPages(int pageCount, bool continuous)
        : m_count(pageCount < 1 ? 1 : pageCount), m_continuous(continuous) {}

    int Count() const { return m_count; }
    bool Continuous() const { return m_continuous; }
    int Current() const { return m_current; }  // 0-based

    // Moves to a page (clamped); true when the page changed.
    bool MoveTo(int page);
    bool First() { return MoveTo(0); }
    bool Last() { return MoveTo(m_count - 1); }
    bool Next() { return MoveTo(m_current + 1); }
    bool Prior() { return MoveTo(m_current - 1); }

    // The pages the preview paints: all of them when continuous, else the current one.
    int FirstPainted() const { return m_continuous ? 0 : m_current; }
    int LastPainted() const { return m_continuous ? m_count - 1 : m_current; }

    // "Seite 2 von 7".
    QString Label() const;

private:
    int m_count;
    bool m_continuous;
    int m_current = 0;
};

}  // namespace tavo
