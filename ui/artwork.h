// The program's pictures, drawn rather than shipped: a globe with its
// graticule in orthographic view, used for the window icon, the main
// window's picture, the splash and the About window.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace zomerak {

// A globe of diameter side pixels on a transparent square.
QPixmap GlobePicture(int side);

QIcon ProgramIcon();

}  // namespace zomerak
