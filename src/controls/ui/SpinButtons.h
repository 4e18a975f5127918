#pragma once

#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "controls/AutoRepeat.h"

namespace tavo {

// Two spin buttons above each other at the right edge of an edit. Pressing one steps once at
// once; held, it steps again after 400 milliseconds and then every 100 milliseconds; the release
// steps nothing.
class SpinButtons : public QWidget {
    Q_OBJECT

public:
    explicit SpinButtons(QWidget* parent);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }
    // The clock the repeat is timed by (tests set their own and call Tick after moving it).
    void SetClock(MillisecondClock clock) { m_repeat.SetClock(std::move(clock)); }
    // Takes the steps that fell due while a button is held; the repeat timer calls it.
    void Tick();

signals:
    void Up();
    void Down();
    // A button went down (before its first step).
    void Pressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Steps(int count);
    void ScheduleNext();
    void Stop();

    QToolButton* m_up;
    QToolButton* m_down;
    QToolButton* m_held = nullptr;
    AutoRepeat m_repeat;
    QTimer m_timer;
};

}  // namespace tavo
