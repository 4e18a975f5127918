#pragma once

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <optional>

#include "controls/CalendarModel.h"
#include "controls/Clock.h"

class QPainter;
class QVBoxLayout;

namespace tavo {

// The month grid of the pop-up calendar: a header row of day names, six week rows and an
// optional week-number column.
class CalendarGrid : public QWidget {
    Q_OBJECT

public:
    CalendarGrid(CalendarModel* model, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Cell rectangle of a week row (0..5) and column (including the week column).
    QRect CellRect(int row, int column) const;
    std::optional<std::pair<int, int>> CellAt(const QPoint& pos) const;
    QDate HoverDate() const { return m_hover; }

signals:
    void Chosen();
    void Picked();
    void HoverChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QSize CellSize() const;
    QFont SmallFont() const;
    void PaintHeader(QPainter& p, const QColor& text);
    void PaintDay(QPainter& p, const QRect& r, const QDate& date, const QColor& text,
                  const QFont& normal, const QFont& small);

    CalendarModel* m_model;
    QDate m_hover;
};

// The pop-up calendar of the date edit. It closes whenever it loses activation; closing
// reports whether a date was picked. Tab and Shift+Tab turn the month only once 400
// milliseconds have passed on `clock` since the window was made, so that the Tab that may have
// led here turns nothing.
class TDateEdCal_G : public QFrame {
    Q_OBJECT

public:
    static constexpr qint64 kTabDelay = 400;

    TDateEdCal_G(QWidget* edit, const TCalendarProperties& properties, const QDate& shown,
                 TSpinDaysIncr increment, MillisecondClock clock = SteadyClock());

    CalendarModel& Model() { return m_model; }
    CalendarGrid* Grid() const { return m_grid; }
    QLabel* MonthLabel() const { return m_labMY; }
    QLabel* HintStrip() const { return m_hint; }
    // Places the window by the calendar's position relative to `editRect` (screen
    // coordinates), on the screen, and shows it.
    void ShowBeside(const QRect& editRect);
    // Picks the shown date and closes.
    void Pick();

signals:
    void Closed(bool picked, const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFont SetUpFrame(QWidget* edit, const TCalendarProperties& properties);
    void SetUpNavigation(const QFont& calendarFont);
    void ConnectNavigation();
    QVBoxLayout* LayOut();
    void AddRegionHint(QVBoxLayout& layout);
    void Refresh();
    void UpdateHint();

    CalendarModel m_model;
    QPointer<QWidget> m_edit;
    CalendarGrid* m_grid;
    QLabel* m_labMY;
    QLabel* m_hint = nullptr;
    QToolButton* m_pmsBtn;
    QToolButton* m_pysBtn;
    QToolButton* m_nysBtn;
    QToolButton* m_nmsBtn;
    MillisecondClock m_clock;
    qint64 m_createdAt = 0;
    bool m_picked = false;
    bool m_reported = false;
};

}  // namespace tavo
