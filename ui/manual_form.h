// Manual_form, the Manual Input dialog: the user types one point in the
// FROM map system and reads it in both systems. Every computation goes
// through ComputeManualPoint; the dialog only binds its controls to the
// pipeline's texts and decides when to compute.
#pragma once

#include <QDialog>
#include <array>

#include "conversion/manual_point.h"
#include "conversion/store.h"
#include "ui/services.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zomerak {

class ManualSystemLists;

// The one message of a grid point the inverse cannot solve, and of a point
// whose lengths are too large to show; the fields keep what they showed.
inline constexpr const char* kGridPointNotSolved =
    "Cannot solve E,N to Lat,Lon...\rIllegal East/North values.\rThe point was not converted.";
inline constexpr const char* kPointTooFarOff =
    "The point lies too far from the earth to show.\rThe point was not converted.";

// How long a system chosen in a list with the keyboard or the wheel must
// stay chosen before the dialog computes in it, milliseconds: stepping
// through the list computes (and complains) only where the user stops.
inline constexpr int kListSettleMs = 300;

// Row geometry of the dialog, in device-independent pixels.
struct ManualLayout {
  int rowHeight;  // 300 twips on screens of 9216 twips and more, else 285
  int groupGap;   // between groups of rows: 4 pixels, 3 on the lower screens
};

// The layout for a screen height in device-independent pixels (15 twips each).
ManualLayout ManualLayoutFor(int screenHeight);

class ManualForm : public QDialog {
  Q_OBJECT

 public:
  ManualForm(Store& store, UiServices& services, QWidget* parent = nullptr);

  std::int16_t inputMode() const { return inputMode_; }
  const ManualLayout& layoutRules() const { return layout_; }

  // Builds the pipeline's input from the controls.
  ManualInput CurrentInput() const;

  // Both columns as "Copy" puts them on the clipboard.
  std::string ClipboardText() const;
  // Pastes the clipboard into FROM field Text1(field): a pasted point fills
  // its group (latitude-longitude, easting-northing, X-Y-Z; a third number
  // after a pair is the height) and selects that input; other text goes into
  // the field as usual.
  void PasteInto(int field);
  // "S&wap": the TO system becomes the FROM system and the other way
  // round (each with its heights), the TO point as shown fills the FROM
  // fields, and the dialog computes from its latitude and longitude.
  void Swap();

  // Whether a system stepped to in a list waits for kListSettleMs to pass.
  bool listChoicePending() const;
  // Computes a pending list choice now (what the settle timer does when it
  // runs out); nothing when none is pending.
  void SettleListChoice();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void LayOut();
  void Fill(const ManualInput& opening);
  // Computes and shows the point; false when the computation was refused or
  // failed, after its one message, with the lists back at the systems of
  // the values shown and the store as it was.
  bool Compute();
  void Show(const ManualOutput& output);
  void ReexpressHeight();
  void SetInputMode(std::int16_t mode);
  // Each side's geoid model list is in force only while heights are not kept.
  void HeightsChosen();
  // The models the lists choose: none while "&Geoidal" keeps the heights.
  std::string ChosenModel(int side) const;
  void LabelClicked(int index);
  void TextChanged(int index);

  Store& store_;
  UiServices& services_;
  ManualSession session_;
  std::int16_t inputMode_ = kGeographicInput;
  // The unit the height field is written in: the unit list's position
  // before its latest change. The store's MetresPerUnit is no guide, since
  // the Conversion Parameters dialog sets it for file runs.
  std::int16_t shownUnit_ = 0;
  ManualLayout layout_;
  // FromMapList and ToMapList, with the systems of the values shown.
  ManualSystemLists* lists_;

  QComboBox* fromList_;
  QComboBox* toList_;
  QComboBox* unitList_;
  QGroupBox* fromFrame_;
  QGroupBox* toFrame_;
  QGroupBox* heightFrame_;
  std::array<QLabel*, 38> labels_{};    // Label1(0..37)
  std::array<QLineEdit*, 9> texts_{};   // Text1(0..8)
  std::array<QLabel*, 4> markers_{};    // Label3(1..3) at [1..3]
  std::array<QRadioButton*, 2> heights_{};  // GeoidHgt(0), GeoidHgt(1)
  // Each side's heights, FROM and TO: "Spheroidal" or a geoid model; the
  // captions; and the models of the values shown.
  std::array<QComboBox*, 2> heightModels_{};
  std::array<QLabel*, 2> heightCaptions_{};
  std::array<std::string, 2> shownModels_;
  QPushButton* calc_;
  QPushButton* exit_;
  QPushButton* swap_;
  QPushButton* copy_;
  QLabel* help_;
};

}  // namespace zomerak
