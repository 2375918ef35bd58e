// "Show points": a window that draws the points of the last data-file run in
// the TO grid (eastings across, northings up, equal scale), with labelled
// grid lines, a scale bar and a north mark. Only the points converted are
// placed; the lines the run did not convert are listed beside the drawing
// with their numbers and reasons. The point under the mouse is named with
// its input line number and coordinates, and once the view holds few enough
// points each is labelled with its line number; the wheel zooms about the
// mouse, dragging pans, "Fit" shows every placed point again and "Save
// image" writes the drawing as a PNG file.
//
// A large run stays smooth: while the view moves only a thinned set is drawn
// (one point a cell of two pixels, the extremes kept); the full set is drawn
// once the view is still.
#pragma once

#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

#include "datafiles/run_points.h"
#include "ui/plot_mapping.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace zomerak {

class PlotCanvas : public QWidget {
  Q_OBJECT

 public:
  // points: those to place (PlacedPoints of a run).
  explicit PlotCanvas(std::vector<RunPoint> points, QWidget* parent = nullptr);

  const PlotMapping& mapping() const { return mapping_; }
  const std::vector<RunPoint>& points() const { return points_; }
  // Shows every point again.
  void FitAll();
  // True while the thinned set is drawn (the view is moving).
  bool moving() const { return moving_; }
  // The index of the point under the mouse, if any.
  std::optional<std::size_t> hovered() const { return hovered_; }
  // The text that names the hovered point ("" when none).
  QString hoverText() const;
  // The labels drawn with the points in the present view.
  std::vector<PointLabel> pointLabels() const;
  // The boxes the labels keep clear of: the scale bar's and the north mark's.
  std::vector<ScreenRect> marks() const;
  // The grid-line labels drawn in the present view: eastings along the
  // bottom edge, northings along the left edge, each with its backing box.
  struct GridLabelPlace {
    QPointF baseLeft;
    QString text;
    ScreenRect box;
  };
  std::vector<GridLabelPlace> gridLabels() const;

  QSize sizeHint() const override { return {720, 540}; }

 signals:
  void hoverChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void StartMoving();
  void Settle();
  void UpdateHover(const QPointF& at);
  // After the view changed: names the point now under the mouse, if any.
  void RefreshHover();
  void DrawGrid(class QPainter& painter) const;
  void DrawLabels(class QPainter& painter) const;
  void DrawPoints(class QPainter& painter) const;
  void DrawPointLabels(class QPainter& painter) const;
  void DrawScaleBarAndNorth(class QPainter& painter) const;

  std::vector<RunPoint> points_;
  std::vector<std::size_t> eastOrder_;  // for finding the point under the mouse
  GridBox bounds_;
  PlotMapping mapping_;
  bool fitted_ = false;
  bool moving_ = false;
  bool dragging_ = false;
  QPointF lastDrag_;
  // The thinned set drawn while moving, and those made so far by scale level.
  std::vector<std::size_t> thinned_;
  std::map<int, std::vector<std::size_t>> thinnedLevels_;
  std::optional<std::size_t> hovered_;
  std::optional<QPointF> mouse_;  // where the mouse is over the drawing
  QTimer settle_;
};

class PlotWindow : public QWidget {
  Q_OBJECT

 public:
  // Places run's converted points and lists its report.
  explicit PlotWindow(const RunPoints& run, QWidget* parent = nullptr);

  PlotCanvas* canvas() const { return canvas_; }
  // Writes the drawing as it is shown to path as a PNG image; false when the
  // file cannot be written.
  bool SaveImage(const QString& path) const;

 private:
  void AskAndSave();

  PlotCanvas* canvas_;
  QLabel* hover_;
  QLabel* counts_;
  QLabel* notPlacedTitle_;
  QListWidget* notPlaced_;
  QPushButton* fit_;
  QPushButton* save_;
};

// Opens the plot of points in a window of its own (discarded when closed),
// in front and active, and returns it. The window keeps its own copy of the
// points and of the report, so a later run does not change it. When replacing is an open plot
// window, the new one takes its place and size and replacing is closed, so
// that one plot window stays.
PlotWindow* ShowPointsWindow(const RunPoints& points, QWidget* parent, PlotWindow* replacing = nullptr);

// Shows window, restored when minimised, in front of the program's other
// windows and active.
void BringToFront(QWidget& window);

// The window's caption.
inline constexpr const char* kPlotWindowTitle = "Zomerak - Points of the Last Run";

}  // namespace zomerak
