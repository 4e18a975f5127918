#pragma once

#include <QToolButton>
#include <QWidget>

namespace tavo {

// Two spin buttons above each other at the right edge of an edit. Holding one repeats its
// step after 400 milliseconds and then every 100 milliseconds.
class SpinButtons : public QWidget {
    Q_OBJECT

public:
    explicit SpinButtons(QWidget* parent);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    void Up();
    void Down();
    void Pressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

}  // namespace tavo
