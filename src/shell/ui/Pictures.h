#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace tavo {

// The program's pictures, drawn rather than loaded: they scale to any screen and need no image
// format support.

// The emblem: falling bars of a book value over the years.
QPixmap EmblemPicture(int size);
// The large picture of the main window's client area.
QPixmap MainPicture();
// The picture of the splash window.
QPixmap SplashPicture(const QSize& size);
// The maker's banner (about box, TFrSystem).
QPixmap BannerPicture(const QSize& size);
// The window icon.
QIcon AppIcon();

}  // namespace tavo
