#pragma once

#include <QFrame>
#include <QUrl>

namespace tavo {

// The maker's banner: a picture with the hand cursor; a click opens the download page.
class TFrSystem : public QFrame {
    Q_OBJECT
public:
    explicit TFrSystem(QWidget* parent = nullptr);

    // The page a click opens.
    static QUrl DownloadUrl();

signals:
    // The banner was clicked (after the page was asked to open).
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override { return {420, 64}; }
};

}  // namespace tavo
