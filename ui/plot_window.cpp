/*
 * Draws a run's points as dots over a labelled ground grid and puts that drawing in a window with
 * a point count, a list of unplaced lines and PNG saving. The grid, dots, labels and hover search
 * all read one mapping between ground and pixels, which the wheel, drag, resize and Fit handlers
 * change before they ask for a repaint. Wheel and drag also enter a moving state, in which big
 * runs are drawn from a thinned index list, until the timer or the button's release ends it. The
 * canvas reports the point under the mouse by a signal that the window connects to its label.
 */
#include "ui/plot_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <map>

#include "ui/qt_text.h"
#include "ui/window_places.h"

namespace zomerak {

namespace {

constexpr double kFitMargin = 64;         // pixels free around the points, clear of labels and scale bar
constexpr double kGridMinPixels = 90;     // at least this far between grid lines
constexpr double kScaleBarMaxPixels = 160;
constexpr double kHoverRadius = 6;        // pixels around the mouse
constexpr double kWheelStep = 1.25;       // zoom of one wheel notch
constexpr double kThinnedCellPixels = 2;  // one point a cell while moving
constexpr std::size_t kThinFrom = 100000; // smaller runs are drawn whole even while moving
constexpr int kSettleMs = 150;            // still this long: the full set is drawn
constexpr std::size_t kMostLabelled = 300; // more points in view go unlabelled
constexpr int kListWidth = 260;           // the list of lines not placed, pixels

const QColor kConvertedColour(20, 60, 150);
const QColor kPointLabelColour(0, 40, 110);
const QColor kGridColour(215, 215, 215);
const QColor kLabelColour(90, 90, 90);
const QColor kBacking(255, 255, 255, 200);

// Sets a round dot of kDotSide pixels across, centred on pixel (x, y), in
// image, clipped: the square without its corners.
void Dot(QImage& image, int x, int y, QRgb colour) {
  // The loops run from -half to half, and the first and last rows reach one pixel less. With a
  // side of 5, say, half is 2 and the rows are 3, 5, 5, 5 and 3 pixels wide. An even side would
  // come out one pixel wider than asked.
  constexpr int half = kDotSide / 2;
  const int w = image.width();
  const int h = image.height();
  for (int dy = -half; dy <= half; ++dy) {
    const int row = y + dy;
    if (row < 0 || row >= h) continue;
    const int reach = dy == -half || dy == half ? half - 1 : half;
    // The cast needs an image of 32 bits a pixel, as the layer made in DrawPoints is. Pixels are
    // overwritten, not blended.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int dx = -reach; dx <= reach; ++dx) {
      const int column = x + dx;
      if (column >= 0 && column < w) line[column] = colour;
    }
  }
}

// Fixed notation matters: the default format keeps six significant digits and would show
// 1234567.891 as 1.23457e+06.
QString Metres(double value) { return QString::number(value, 'f', 3); }

}  // namespace

// Members are initialised in the order the class declares them, so points_ must stay declared
// before eastOrder_ and bounds_, which are computed from it. The index lists refer to positions in
// points_, so it must not change afterwards.
PlotCanvas::PlotCanvas(std::vector<RunPoint> points, QWidget* parent)
    : QWidget(parent), points_(std::move(points)), eastOrder_(EastOrder(points_)), bounds_(BoundsOf(points_)) {
  setObjectName(QStringLiteral("PlotCanvas"));
  // Without tracking, move events come only while a button is held, and no point would be named
  // under a free mouse.
  setMouseTracking(true);
  // Qt then leaves the background uncleared, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(240, 180);
  setCursor(Qt::CrossCursor);
  // Each start() begins the wait anew, so a series of wheel notches settles once, after the last
  // of them.
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &PlotCanvas::Settle);
  // A provisional fit, so that the mapping can be used at once; fitted_ is still false and the
  // first resize fits again.
  mapping_ = PlotMapping::Fit(bounds_, width(), height(), kFitMargin);
}

void PlotCanvas::FitAll() {
  mapping_ = PlotMapping::Fit(bounds_, width(), height(), kFitMargin);
  // From now on a resize keeps the user's view instead of fitting again. Zooming and dragging set
  // this flag too.
  fitted_ = true;
  RefreshHover();
  update();
}

QString PlotCanvas::hoverText() const {
  if (!hovered_ || *hovered_ >= points_.size()) return {};
  const RunPoint& p = points_[*hovered_];
  return QStringLiteral("Line %1:  E %2  N %3").arg(p.line).arg(Metres(p.east), Metres(p.north));
}

std::vector<ScreenRect> PlotCanvas::marks() const {
  const QFontMetricsF metrics(font());
  // The bar's length on the ground times the scale gives pixels. DrawScaleBarAndNorth computes its
  // places from the same inputs, and the two must stay alike or labels will avoid the wrong areas.
  const double bar = ScaleBarMetres(mapping_.pixelsPerMetre(), kScaleBarMaxPixels) * mapping_.pixelsPerMetre();
  return {PlaceScaleBar(height(), bar, metrics.height()).box, PlaceNorthMark(width(), metrics.height()).box};
}

std::vector<PointLabel> PlotCanvas::pointLabels() const {
  const QFontMetricsF metrics(font());
  return PlacePointLabels(points_, eastOrder_, mapping_, metrics.horizontalAdvance(QLatin1Char('0')),
                          metrics.ascent(), metrics.descent(), marks(), kMostLabelled);
}

void PlotCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!fitted_) {
    // The first size the window gets shows every point.
    FitAll();
  } else {
    mapping_.Resize(width(), height());
    RefreshHover();
  }
}

// Call this after the mapping has its new scale, since the thinned set is chosen by it. For a run
// below kThinFrom, thinned_ stays empty and all points are drawn, but the point labels are still
// left out while moving_ is set.
void PlotCanvas::StartMoving() {
  moving_ = true;
  if (points_.size() >= kThinFrom) {
    // A level serves every scale from 2^level to 2^(level + 1) pixels a
    // metre, with cells of two to four pixels; each is made once.
    const int level = static_cast<int>(std::floor(std::log2(mapping_.pixelsPerMetre())));
    auto& levels = thinnedLevels_;
    auto found = levels.find(level);
    if (found == levels.end()) {
      const double cell = kThinnedCellPixels / std::ldexp(1.0, level);
      found = levels.emplace(level, Decimate(points_, cell)).first;
    }
    thinned_ = found->second;
  }
}

void PlotCanvas::Settle() {
  // The timer of an earlier wheel notch can run out while the button is held; the drag then stays
  // in the moving state until mouseReleaseEvent calls here.
  if (dragging_) return;
  moving_ = false;
  update();
}

void PlotCanvas::wheelEvent(QWheelEvent* event) {
  // Qt counts 120 for one ordinary notch, and finer wheels send fractions of it. A delta of 240
  // zooms by 1.25 squared, 1.5625, and -120 by 0.8.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0) return;
  const QPointF at = event->position();
  mapping_.ZoomAt(at.x(), at.y(), std::pow(kWheelStep, notches));
  fitted_ = true;
  // Both this search and StartMoving read the mapping, so they come after ZoomAt.
  UpdateHover(at);
  StartMoving();
  settle_.start();
  update();
  event->accept();
}

void PlotCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  lastDrag_ = event->position();
  setCursor(Qt::ClosedHandCursor);
  // Panning leaves the scale alone, so the set picked here serves the drag unless the wheel turns
  // meanwhile and picks another.
  StartMoving();
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  mouse_ = at;
  if (dragging_) {
    // The shift is counted from the previous event, not from the press, so lastDrag_ must advance
    // each time. Moving from 0 to 5 and then to 8 pans by 5 and then by 3.
    mapping_.PanBy(at.x() - lastDrag_.x(), at.y() - lastDrag_.y());
    lastDrag_ = at;
    fitted_ = true;
    update();
    return;
  }
  UpdateHover(at);
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  // Cleared before Settle, which does nothing while a drag is on.
  dragging_ = false;
  setCursor(Qt::CrossCursor);
  Settle();
  UpdateHover(event->position());
}

void PlotCanvas::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Forgotten so that a later fit or resize does not name a point at a spot the mouse has left.
  mouse_.reset();
  if (hovered_) {
    hovered_.reset();
    emit hoverChanged(QString());
    update();
  }
}

void PlotCanvas::RefreshHover() {
  if (mouse_) {
    UpdateHover(*mouse_);
  } else if (hovered_) {
    // No repaint is asked for here: FitAll asks for its own, and Qt repaints after a resize.
    hovered_.reset();
    emit hoverChanged(QString());
  }
}

void PlotCanvas::UpdateHover(const QPointF& at) {
  mouse_ = at;
  const auto nearest = NearestPointByEast(points_, eastOrder_, mapping_, at.x(), at.y(), kHoverRadius);
  // Two empty results also count as equal, so the signal and the repaint come only when the point
  // changes. hovered_ is set before hoverText, which reads it.
  if (nearest == hovered_) return;
  hovered_ = nearest;
  emit hoverChanged(hoverText());
  update();
}

void PlotCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // Labels and marks go over the points on a pale backing, so that they
  // stay readable in a dense run; the fitted view keeps its points clear
  // of them.
  DrawGrid(painter);
  DrawPoints(painter);
  DrawPointLabels(painter);
  DrawLabels(painter);
  DrawScaleBarAndNorth(painter);
  if (bounds_.empty) {
    painter.setPen(kLabelColour);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("The last run has no points to show."));
  }
}

void PlotCanvas::DrawGrid(QPainter& painter) const {
  const double step = NiceStep(mapping_.pixelsPerMetre(), kGridMinPixels);
  const GridBox view = mapping_.Visible();
  // A pen of width 0 is cosmetic: one pixel wide under any transform.
  painter.setPen(QPen(kGridColour, 0));
  for (double e : GridLineValues(view.minEast, view.maxEast, step)) {
    // Only x is used, and it does not depend on the northing, so 0 serves. The northing lines do
    // the same with y.
    const double x = mapping_.ToScreen(e, 0).x;
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
  }
  for (double n : GridLineValues(view.minNorth, view.maxNorth, step)) {
    const double y = mapping_.ToScreen(0, n).y;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
  }
}


std::vector<PlotCanvas::GridLabelPlace> PlotCanvas::gridLabels() const {
  std::vector<GridLabelPlace> labels;
  // The step and view are found just as in DrawGrid, so that each label belongs to a line drawn
  // there.
  const double step = NiceStep(mapping_.pixelsPerMetre(), kGridMinPixels);
  const GridBox view = mapping_.Visible();
  const QFontMetricsF metrics(font());
  const std::vector<ScreenRect> keepClear = marks();
  // A label that would run off the drawing or under the scale bar or north
  // mark is left out.
  auto place = [&](const QPointF& baseLeft, const QString& text) {
    // Text is placed by its baseline, so the box goes up by the ascent and down by the descent,
    // with a small rim. For a baseline start at (100, 200), ascent 10, descent 3 and width 40, it
    // spans 98 to 142 across and 189 to 204 down.
    const ScreenRect box{baseLeft.x() - 2, baseLeft.y() - metrics.ascent() - 1,
                         baseLeft.x() + metrics.horizontalAdvance(text) + 2, baseLeft.y() + metrics.descent() + 1};
    if (LabelFits(box, width(), height(), keepClear)) labels.push_back(GridLabelPlace{baseLeft, text, box});
  };
  for (double e : GridLineValues(view.minEast, view.maxEast, step)) {
    place(QPointF(mapping_.ToScreen(e, 0).x + 3, height() - 4), FromLatin1(GridLabel(e, step)));
  }
  for (double n : GridLineValues(view.minNorth, view.maxNorth, step)) {
    place(QPointF(3, mapping_.ToScreen(0, n).y - 3), FromLatin1(GridLabel(n, step)));
  }
  return labels;
}

void PlotCanvas::DrawLabels(QPainter& painter) const {
  painter.setPen(kLabelColour);
  for (const GridLabelPlace& label : gridLabels()) {
    const ScreenRect& b = label.box;
    painter.fillRect(QRectF(b.left, b.top, b.right - b.left, b.bottom - b.top), kBacking);
    painter.drawText(label.baseLeft, label.text);
  }
}

void PlotCanvas::DrawPoints(QPainter& painter) const {
  QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  const QRgb colour = kConvertedColour.rgba();
  // thinned_ keeps its contents after the view settles, so moving_ has to be tested as well.
  const bool thin = moving_ && !thinned_.empty();
  const std::size_t count = thin ? thinned_.size() : points_.size();
  // One pass over the run with the mapping written out (x = e * s + ex,
  // y = ey - n * s).
  const double scale = mapping_.pixelsPerMetre();
  // The centre of the mapping falls in the middle of the widget. With width 800, scale 2 and
  // centre east 1000 the offset is -1600, so a point at east 1010 lands at x = 420, 20 pixels
  // right of the middle.
  const double offsetX = width() / 2.0 - mapping_.centre().east * scale;
  const double offsetY = height() / 2.0 + mapping_.centre().north * scale;
  // Points up to four pixels outside still go to Dot, which clips them, so a dot crossing the edge
  // is drawn in part.
  const double right = width() + 4.0;
  const double bottom = height() + 4.0;
  for (std::size_t k = 0; k < count; ++k) {
    const RunPoint& p = points_[thin ? thinned_[k] : k];
    const double x = p.east * scale + offsetX;
    const double y = offsetY - p.north * scale;
    // Also false for a point without finite coordinates.
    if (!(x >= -4 && y >= -4 && x <= right && y <= bottom)) continue;
    // The range test has to come first, since converting a double too large for int is undefined.
    // Rounding down puts -0.5 in column -1, where a plain cast would move it to column 0.
    Dot(layer, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), colour);
  }
  painter.drawImage(0, 0, layer);
  // The ring is taken from the full set, so it shows even when the thinned set lacks that point.
  if (hovered_ && *hovered_ < points_.size()) {
    const RunPoint& p = points_[*hovered_];
    const ScreenPoint s = mapping_.ToScreen(p.east, p.north);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(s.x, s.y), 6, 6);
    // Switched off again because the drawing steps that follow share this painter.
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
}

void PlotCanvas::DrawPointLabels(QPainter& painter) const {
  // The labels return with the repaint that Settle asks for.
  if (moving_) return;
  painter.setPen(kPointLabelColour);
  for (const PointLabel& label : pointLabels()) {
    const ScreenRect& b = label.box;
    painter.fillRect(QRectF(b.left, b.top, b.right - b.left, b.bottom - b.top), kBacking);
    painter.drawText(QPointF(label.x, label.y), QString::number(points_[label.index].line));
  }
}

void PlotCanvas::DrawScaleBarAndNorth(QPainter& painter) const {
  if (bounds_.empty) return;
  const double metres = ScaleBarMetres(mapping_.pixelsPerMetre(), kScaleBarMaxPixels);
  const double length = metres * mapping_.pixelsPerMetre();
  const QFontMetricsF metrics(font());
  const ScaleBarPlace bar = PlaceScaleBar(height(), length, metrics.height());
  const double left = bar.left;
  const double base = bar.base;
  painter.fillRect(QRectF(bar.box.left, bar.box.top, bar.box.right - bar.box.left, bar.box.bottom - bar.box.top),
                   kBacking);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(QPointF(left, base), QPointF(left + length, base));
  painter.drawLine(QPointF(left, base - 5), QPointF(left, base + 5));
  painter.drawLine(QPointF(left + length, base - 5), QPointF(left + length, base + 5));
  painter.setPen(Qt::black);
  painter.drawText(QPointF(left, base - 7), FromLatin1(ScaleBarText(metres)));

  // North mark in the top-right corner: grid north is straight up.
  const NorthMarkPlace north = PlaceNorthMark(width(), metrics.height());
  const double cx = north.cx;
  const double top = north.top;
  QPainterPath arrow;
  arrow.moveTo(cx, top);
  arrow.lineTo(cx - 8, top + 22);
  arrow.lineTo(cx, top + 17);
  arrow.lineTo(cx + 8, top + 22);
  arrow.closeSubpath();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(arrow, Qt::black);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The letter's box is centred under the arrow and starts one pixel below its wing tips, which
  // lie at top + 22.
  const QRectF letter(cx - 8, top + 23, 16, metrics.height());
  painter.fillRect(letter, kBacking);
  painter.drawText(letter, Qt::AlignCenter, QStringLiteral("N"));
}

// The Qt::Window flag makes this a window of its own even with a parent, which still owns it.
PlotWindow::PlotWindow(const RunPoints& run, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("PlotWindow"));
  setWindowTitle(QString::fromLatin1(kPlotWindowTitle));
  canvas_ = new PlotCanvas(PlacedPoints(run.points()), this);
  const std::size_t total = canvas_->points().size();
  hover_ = new QLabel(this);
  hover_->setObjectName(QStringLiteral("HoverLabel"));
  hover_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  counts_ = new QLabel(this);
  counts_->setObjectName(QStringLiteral("CountsLabel"));
  const QLocale numbers(QLocale::English);  // 1,000,000: grouped, as a count reads
  const QString count = numbers.toString(static_cast<qulonglong>(total));
  counts_->setText(count + (total == 1 ? QStringLiteral(" point") : QStringLiteral(" points")));
  notPlacedTitle_ = new QLabel(QStringLiteral("Lines not placed:"), this);
  notPlaced_ = new QListWidget(this);
  notPlaced_->setObjectName(QStringLiteral("NotPlacedList"));
  for (const std::string& line : NotPlacedList(run.reports(), run.reportsLeftOut())) {
    notPlaced_->addItem(FromLatin1(line));
  }
  notPlaced_->setFixedWidth(kListWidth);
  notPlaced_->setWordWrap(true);  // a reason is read whole, without scrolling
  notPlaced_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // When the run left no lines out, the title and list are hidden and the drawing gets their room.
  notPlacedTitle_->setVisible(notPlaced_->count() != 0);
  notPlaced_->setVisible(notPlaced_->count() != 0);
  fit_ = new QPushButton(QStringLiteral("&Fit"), this);
  fit_->setObjectName(QStringLiteral("FitButton"));
  fit_->setToolTip(QStringLiteral("Show every point placed"));
  save_ = new QPushButton(QStringLiteral("&Save image..."), this);
  save_->setObjectName(QStringLiteral("SaveImageButton"));
  connect(fit_, &QPushButton::clicked, canvas_, &PlotCanvas::FitAll);
  connect(save_, &QPushButton::clicked, this, &PlotWindow::AskAndSave);
  connect(canvas_, &PlotCanvas::hoverChanged, hover_, &QLabel::setText);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(counts_);
  bottom->addSpacing(16);
  bottom->addWidget(hover_, 1);
  bottom->addWidget(fit_);
  bottom->addWidget(save_);
  auto* side = new QVBoxLayout;
  side->addWidget(notPlacedTitle_);
  side->addWidget(notPlaced_, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(canvas_, 1);
  top->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);
  resize(760, 600);
  KeepWindowPlace(*this, QStringLiteral("PlotWindow"));
}

bool PlotWindow::SaveImage(const QString& path) const {
  // grab() paints the canvas as it stands, so a hover ring or a thinned set in view goes into the
  // image too.
  const QImage image = canvas_->grab().toImage();
  return image.save(path, "PNG");
}

void PlotWindow::AskAndSave() {
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Image"), QString(),
                                              QStringLiteral("PNG image (*.png)"));
  if (path.isEmpty()) return;
  if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
  if (!SaveImage(path)) {
    // The message shares the hover label, so the next change of hovered point replaces it.
    hover_->setText(QStringLiteral("The image could not be written to %1").arg(path));
  }
}

PlotWindow* ShowPointsWindow(const RunPoints& points, QWidget* parent, PlotWindow* replacing) {
  auto* window = new PlotWindow(points, parent);
  // Closing deletes the window, so the returned pointer is good only until then, and a caller that
  // keeps it must notice the deletion.
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Read before replacing is closed, since closing may delete it. A hidden or absent window gives
  // an empty place, and the new one is then centred.
  const QByteArray place =
      replacing != nullptr && replacing->isVisible() ? replacing->saveGeometry() : QByteArray();
  if (replacing != nullptr) replacing->close();
  if (place.isEmpty()) {
    CentreOnScreen(*window);  // until it opens where it was last closed
  } else {
    window->restoreGeometry(place);
  }
  BringToFront(*window);
  return window;
}

void BringToFront(QWidget& window) {
  // Only the minimised flag is cleared, so a window that was also maximised comes back maximised.
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace zomerak
