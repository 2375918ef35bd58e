// The program's pictures, drawn rather than shipped: a globe with its
// graticule in orthographic view, used for the window icon, the main
// window's picture, the splash and the About window; and the product name
// lettered beside it.
#pragma once

#include <QIcon>
#include <QPixmap>

class QColor;
class QLabel;
class QWidget;

namespace zomerak {

// A globe of diameter side pixels on a transparent square.
QPixmap GlobePicture(int side);

QIcon ProgramIcon();

// "Zomerak" in bold italic of pointSize points and the given colour,
// centred in a new label of parent.
QLabel* ProductName(int pointSize, const QColor& colour, QWidget* parent);

}  // namespace zomerak
