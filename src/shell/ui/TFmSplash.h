#pragma once

#include <QPoint>
#include <QWidget>
#include <memory>

namespace Ui {
class TFmSplash;
}

namespace tavo {

// The splash window: borderless, on top of the others, centred, 473 x 128 pixels, with the
// program's picture and its name on a yellow field. Showing it runs the check for a new
// program version. The user can drag it with the mouse.
class TFmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFmSplash(QWidget* parent = nullptr);
    ~TFmSplash() override;

    // The show handler ran (the new-version detection is done).
    bool ShowHandlerRan() const { return m_showHandlerRan; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::TFmSplash> m_ui;
    bool m_showHandlerRan = false;
    QPoint m_dragOffset;
};

}  // namespace tavo
