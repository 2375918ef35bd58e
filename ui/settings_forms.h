// The two settings dialogs of the Settings menu: "Precision Settings"
// (decimals of lengths and of seconds of arc) and "Metric Conversion Units"
// (the definition of the foot). Both are modeless and save nothing: the
// settings reach the configuration file when the program closes.
#pragma once

#include <QDialog>
#include <array>

#include "conversion/store.h"

class QScrollBar;

namespace zomerak {

// Dec_Pts_Form.
class PrecisionForm : public QDialog {
  Q_OBJECT

 public:
  explicit PrecisionForm(Store& store, QWidget* parent = nullptr);

 private:
  void Accept();
  void Defaults();

  Store& store_;
  QScrollBar* lengthBar_;   // HScroll1
  QScrollBar* secondsBar_;  // HScroll2
};

// Met_conv_form.
class MetricUnitsForm : public QDialog {
  Q_OBJECT

 public:
  explicit MetricUnitsForm(Store& store, QWidget* parent = nullptr);

 private:
  Store& store_;
};

// The text of one yard (three feet of the definition, metres) as the units
// dialog shows it: general number format, at most 15 significant digits.
std::string YardText(int footDefinition);

}  // namespace zomerak
