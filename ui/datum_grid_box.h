// The spheroid editor's "Datum Grid" frame: the NTv2 grid a spheroid entry
// goes through to a target datum ("none", or one of the .gsb files found in
// the grid folders), the grid's extent, and the target datum's name,
// spheroid and seven parameters to WGS-84. Where an installed grid serves
// the entry's datum, the frame says so and "&Attach" picks it.
#pragma once

#include <QGroupBox>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/datum_grid.h"
#include "conversion/grid_search.h"
#include "conversion/store.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zomerak {

// The first item of the grid list: the entry's seven parameters alone.
inline constexpr const char* kNoDatumGrid = "none";

// The extent of an NTv2 grid, the bounds of all its sub-grids in degrees:
// "41° N to 52° N, 5.5° W to 10° E" (at most four decimals, no trailing
// zeros).
QString GridExtentText(const Ntv2Grid& grid);

class DatumGridBox : public QGroupBox {
  Q_OBJECT

 public:
  // The grids listed are found in the grid folders of store.AppFolder; grid
  // files are read through the store's grid cache to show their extents.
  // onEscape runs when Escape is pressed in a target field.
  DatumGridBox(const Store& store, std::function<void()> onEscape, QWidget* parent);

  // Shows attachment (nothing: "none") for the spheroid entry named
  // entryName; the target fields count as not typed into.
  void ShowGrid(const std::optional<GridAttachment>& attachment, const std::string& entryName);
  // The entry's name typed over: the note on a grid that serves its datum
  // follows it.
  void SetEntryName(const std::string& entryName);
  // The grid as the controls hold it; nothing for "none". Numbers not typed
  // over keep their full values.
  std::optional<GridAttachment> Grid() const;
  // The first target field typed into whose number lies outside the limits
  // of the entry's own field of the same kind, or null.
  QLineEdit* FieldOutsideLimits() const;

  QComboBox* gridList() const { return list_; }
  QLabel* extentLabel() const { return extent_; }
  QLineEdit* targetName() const { return name_; }
  // Target field i as the entry's fields are numbered: 1 semi-major axis,
  // 2 inverse flattening, 3..9 the seven parameters.
  QLineEdit* targetField(int i) const { return fields_.at(static_cast<std::size_t>(i)); }
  QLabel* servesNote() const { return serves_; }
  QPushButton* attachButton() const { return attach_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void GridPicked(int position);
  void AttachClicked();
  void ShowTarget(GridAttachment target);
  void ShowExtent();
  void ShowServes();
  // The list position of file (matched without regard to case), or -1;
  // PositionOf adds a file not listed.
  int FoundPosition(const std::string& file) const;
  int PositionOf(const std::string& file);
  std::string FileAt(int position) const;
  bool FieldLeft(int i);

  const Store& store_;
  std::vector<FoundGrid> found_;
  std::string entryName_;
  // The grid shown, with its target values as stored or defaulted.
  std::optional<GridAttachment> shown_;
  QComboBox* list_;
  QLabel* extent_;
  QLineEdit* name_;
  std::array<QLineEdit*, 10> fields_{};
  std::array<bool, 10> edited_{};
  QLabel* serves_;
  QPushButton* attach_;
};

}  // namespace zomerak
