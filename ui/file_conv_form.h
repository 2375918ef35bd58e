// The dialog that says which items a line of a text data file holds, for
// the input, the output or both. The choices become the store's
// InputFieldMask and OutputFieldMask, and a preview shows the resulting line
// so the user can check it against the file before converting. Cancel,
// Escape and close set CancelFlag so that the conversion is abandoned.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "conversion/field_mask.h"
#include "conversion/store.h"
#include "ui/services.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zomerak {

// The preview of a line laid out by mask: "Name, ", "Latitude, Longitude, ",
// "East, North, ", "Height, ", "Xg, Yg, Zg, ", "RestOfLine.." for its bits in
// that order (height before the geocentric coordinates), without a final ", ".
std::string LineFormatText(std::uint16_t mask);

// The choices of the input frame. The position is given one way: latitude
// and longitude, else geocentric X, Y, Z, else easting and northing.
struct InputChoices {
  bool name = false;
  bool latLon = false;
  bool geocentric = false;
  bool height = false;
  bool restOfLine = false;
};

struct InputMask {
  std::uint16_t mask;
  bool heightDropped;  // geocentric coordinates carry their own height
};

InputMask InputMaskOf(const InputChoices& choices);

class FileConvForm : public QDialog {
  Q_OBJECT

 public:
  // beeper sounds when the height is taken off a geocentric input.
  FileConvForm(Store& store, Beeper& beeper, QWidget* parent = nullptr);

  QCheckBox* inputCheck(int i) const { return inChecks_.at(static_cast<std::size_t>(i)); }
  QRadioButton* inputOption(int i) const { return inOptions_.at(static_cast<std::size_t>(i)); }
  QCheckBox* outputCheck(int i) const { return outChecks_.at(static_cast<std::size_t>(i)); }
  QGroupBox* inputFrame() const { return inFrame_; }
  QGroupBox* outputFrame() const { return outFrame_; }
  QLabel* label(int i) const { return labels_.at(static_cast<std::size_t>(i)); }

 public slots:
  // "&Cancel", Escape and the close control.
  void reject() override;

 private:
  void ChoiceClicked();
  void RebuildLineFormats();

  Store& store_;
  Beeper& beeper_;
  std::array<QCheckBox*, 3> inChecks_{};
  std::array<QRadioButton*, 3> inOptions_{};
  std::array<QCheckBox*, 6> outChecks_{};
  QGroupBox* inFrame_;
  QGroupBox* outFrame_;
  std::array<QLabel*, 6> labels_{};
  std::array<QPushButton*, 2> commands_{};
};

}  // namespace zomerak
