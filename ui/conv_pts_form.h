// Conv_Pts_Form, "Conversion Parameters": before a data file is converted,
// the FROM and TO map systems, the length units of the input and the output
// file, the height convention and, for a FROM system with automatic
// Transverse Mercator zones, the zone of the input coordinates. "&Ok" leaves
// the prepared FromSystem and ToSystem and the unit factors in the store;
// "&Cancel", Escape and the close control set CancelFlag and change nothing
// else.
#pragma once

#include <QDialog>
#include <array>
#include <string_view>

#include "conversion/store.h"
#include "core/message_service.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zomerak {

// The zone proposed for table entry (a Transverse Mercator entry with
// automatic zones): the zone that holds its origin longitude (packed
// DDD.MMSS), as a plain integer; "0" for any other entry or when the zone
// cannot be worked out.
std::string ProposedZoneText(const MapSystem& entry);

// The refusal of a zone text that does not fit 16 bits: "TM zone " and the
// text come first.
inline constexpr const char* kZoneNotAZone = " is not a zone number (-32768..32767).";

class ConvPtsForm : public QDialog {
  Q_OBJECT

 public:
  ConvPtsForm(Store& store, MessageService& messages, QWidget* parent = nullptr);

  QComboBox* mapList(int i) const { return mapLists_.at(static_cast<std::size_t>(i)); }
  QComboBox* unitList(int i) const { return unitLists_.at(static_cast<std::size_t>(i)); }
  QLineEdit* zoneField() const { return zone_; }
  QLabel* zoneLabel() const { return zoneLabel_; }
  QRadioButton* heightButton(int i) const { return heights_.at(static_cast<std::size_t>(i)); }
  QPushButton* button(int i) const { return commands_.at(static_cast<std::size_t>(i)); }

 public slots:
  // "&Cancel", Escape and the close control.
  void reject() override;

 private:
  void FromSystemChosen(int position);
  void OkClicked();

  Store& store_;
  MessageService& messages_;
  std::array<QComboBox*, 2> mapLists_{};
  std::array<QComboBox*, 2> unitLists_{};
  QLabel* zoneLabel_;
  QLineEdit* zone_;
  std::array<QRadioButton*, 2> heights_{};
  std::array<QPushButton*, 2> commands_{};
};

}  // namespace zomerak
