/*
 * Paints a small shaded globe with QPainter and builds the window icon and the lettered name
 * label. GlobePicture lays down the sea disc first, then sends the parallels and meridians through
 * DrawLine, which projects each point with Orthographic, and sets the station mark on top. Its
 * sizes follow from the side length, and the pen widths have lower limits that keep lines visible
 * in small icons.
 */
#include "ui/artwork.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "core/angles.h"

namespace zomerak {

namespace {

// The globe is seen from above latitude 35 N, longitude 15 E.
constexpr double kViewLatitude = 35 * RadPerDeg;
constexpr double kViewLongitude = 15 * RadPerDeg;
constexpr int kGraticuleStep = 15;  // degrees between drawn parallels and meridians

// A projected point in units of the globe's radius, x to the right and y upwards. Points of the
// far half also land inside the disc, so front alone tells them apart.
struct Seen {
  double x;
  double y;
  bool front;
};

// Orthographic view of (lat, lon), radians, on a unit sphere.
Seen Orthographic(double lat, double lon) {
  const double dl = lon - kViewLongitude;
  // The cosine of the angle between the point and the centre of the view: 1 at the centre, 0 on
  // the visible edge, negative behind it.
  const double cosc = std::sin(kViewLatitude) * std::sin(lat) +
                      std::cos(kViewLatitude) * std::cos(lat) * std::cos(dl);
  return {std::cos(lat) * std::sin(dl),
          std::cos(kViewLatitude) * std::sin(lat) -
              std::sin(kViewLatitude) * std::cos(lat) * std::cos(dl),
          cosc >= 0};
}

// Draws the visible part of a line of (lat, lon) points.
template <typename PointAt>
void DrawLine(QPainter& p, double radius, QPointF centre, int steps, PointAt at) {
  QPainterPath path;
  bool drawing = false;
  for (int i = 0; i <= steps; ++i) {
    const auto [lat, lon] = at(i);
    const Seen s = Orthographic(lat, lon);
    // y is subtracted because pixmap rows count downwards.
    const QPointF q(centre.x() + radius * s.x, centre.y() - radius * s.y);
    // A hidden point breaks the path. The next visible one starts with moveTo, as lineTo would
    // draw a chord across the disc.
    if (!s.front) {
      drawing = false;
      continue;
    }
    if (drawing) {
      path.lineTo(q);
    } else {
      path.moveTo(q);
      drawing = true;
    }
  }
  p.drawPath(path);
}

}  // namespace

QPixmap GlobePicture(int side) {
  const qreal ratio = 1.0;
  QPixmap pixmap(side, side);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The margin leaves room for the outline: side 128 gives 64 - 3.2 = 60.8, side 16 gives 8 - 1 =
  // 7.
  const double radius = side / 2.0 - std::max(1.0, side / 40.0);
  const QPointF centre(side / 2.0, side / 2.0);

  QRadialGradient sea(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
  sea.setColorAt(0, QColor(120, 190, 240));
  sea.setColorAt(1, QColor(20, 70, 140));
  p.setBrush(sea);
  p.setPen(QPen(QColor(10, 40, 90), std::max(1.0, side / 100.0)));
  p.drawEllipse(centre, radius, radius);

  // drawPath also fills with the current brush, so the sea gradient must be off before the lines
  // are drawn.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(235, 245, 255, 200), std::max(0.6, side / 220.0)));
  constexpr int kSteps = 180;
  for (int lat = -90 + kGraticuleStep; lat < 90; lat += kGraticuleStep) {
    DrawLine(p, radius, centre, kSteps, [lat](int i) {
      return std::pair{lat * RadPerDeg, i * TwoPi / kSteps};
    });
  }
  for (int lon = 0; lon < 360; lon += kGraticuleStep) {
    DrawLine(p, radius, centre, kSteps, [lon](int i) {
      return std::pair{-HalfPi + i * Pi / kSteps, lon * RadPerDeg};
    });
  }

  // A survey station: a red triangle over a point near the view's centre.
  const Seen station = Orthographic(47 * RadPerDeg, 8 * RadPerDeg);
  const QPointF at(centre.x() + radius * station.x, centre.y() - radius * station.y);
  const double t = std::max(3.0, side / 12.0);
  QPolygonF triangle;
  triangle << QPointF(at.x(), at.y() - t) << QPointF(at.x() - t * 0.87, at.y() + t * 0.5)
           << QPointF(at.x() + t * 0.87, at.y() + t * 0.5);
  p.setPen(QPen(QColor(90, 0, 0), std::max(1.0, side / 120.0)));
  p.setBrush(QColor(220, 30, 30));
  p.drawPolygon(triangle);
  // Ended by hand, since p would otherwise still be painting on the pixmap while it is returned.
  p.end();
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128}) icon.addPixmap(GlobePicture(side));
  return icon;
}

QLabel* ProductName(int pointSize, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("Zomerak"), parent);
  QFont font = label->font();
  font.setPointSize(pointSize);
  font.setBold(true);
  font.setItalic(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace zomerak
