// The dialog shown before a data file is converted. It asks for the map
// system the file is in and the one wanted, the length unit of each side,
// the height convention (and, unless heights are kept, each side's geoid
// model, if any) and, when the input system picks its Transverse
// Mercator zone automatically, the zone the input coordinates are in (the
// file alone cannot tell). On Ok the prepared systems and unit factors go to
// the store; on Cancel, Escape or close the store keeps what it had and
// CancelFlag is set so the conversion stops.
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
  // The heights of the FROM (0) and TO (1) side: "Spheroidal" or a geoid
  // model; not in force (disabled) while "&Geoidal" keeps the heights.
  QComboBox* heightModelList(int i) const { return heightModels_.at(static_cast<std::size_t>(i)); }

 public slots:
  // "&Cancel", Escape and the close control.
  void reject() override;

 private:
  void FromSystemChosen(int position);
  void OkClicked();
  void HeightsChosen();

  Store& store_;
  MessageService& messages_;
  std::array<QComboBox*, 2> mapLists_{};
  std::array<QComboBox*, 2> unitLists_{};
  QLabel* zoneLabel_;
  QLineEdit* zone_;
  std::array<QRadioButton*, 2> heights_{};
  std::array<QComboBox*, 2> heightModels_{};
  std::array<QPushButton*, 2> commands_{};
};

}  // namespace zomerak
