// map_param_form, "Mapping System Definition": views and changes the 30
// map-system definitions (name, projection, spheroid, origin and projection
// parameters, the Transverse Mercator zone rule) one entry at a time on the
// working copy MapSystemEditCopy. "&Ok" copies the working copy into the
// master table; "&Cancel" asks whether to save it; the close control drops it.
// Nothing is range-checked and numbers are shown as the record stores them
// (packed DDD.MMSS angles, decimal degrees for the zone rule, metres), in the
// shortest decimal form that holds them exactly but never with an exponent:
// 1.5e-7 shows "0.00000015", since the fields take no "E" (ExactDecimalText).
// Only numbers the user typed are stored back.
//
// Entries a damaged configuration file may hold are shown without changing
// them: a code of no projection marks no projection button and shows
// all four projection fields (and no zone frame), and is kept until a button
// is clicked; a spheroid index outside 1..30 selects no spheroid (the list
// says "(no spheroid of the table)") and is kept until one is picked.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "core/projections.h"
#include "conversion/busy_pointer.h"
#include "conversion/store.h"
#include "core/message_service.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zomerak {

// The question "&Cancel" asks (the line break is the store's CrLf).
inline constexpr const char* kSaveQuestionStart = "Do you want to SAVE";
inline constexpr const char* kSaveQuestionEnd = "Map System changes?";

inline constexpr int kFirstMapField = 2;
inline constexpr int kLastMapField = 11;

// The MapSystem number that field Text1(i), i = 2..11, edits.
double MapSystem::* MapFieldMember(int field);

// Which of scale factor (Text1(6)), rotation (7), Lambert latitude 1 (8) and
// 2 (9) a projection shows: {scaleFactor, rotation, lambertLatitude1,
// lambertLatitude2}, from the fields its row of the projection table uses.
// A code of no projection shows all four, so that every stored number of
// such an entry can be seen and changed.
std::array<bool, 4> ProjectionFieldPattern(int projection);

class MapParamForm : public QDialog {
  Q_OBJECT

 public:
  // Opens on entry MapSystemEditIndex (1..30) of store.MapSystemEditCopy,
  // which the caller has filled.
  MapParamForm(Store& store, MessageService& messages, QWidget* parent = nullptr);

  QComboBox* selectionList() const { return list_; }
  QComboBox* spheroidList() const { return spheroids_; }
  QLineEdit* field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }
  QLabel* fieldLabel(int i) const { return labels_.at(static_cast<std::size_t>(i)); }
  QRadioButton* projectionButton(int i) const { return projections_.at(static_cast<std::size_t>(i)); }
  QRadioButton* zoneButton(int i) const { return zoneButtons_.at(static_cast<std::size_t>(i)); }
  QGroupBox* zoneFrame() const { return zoneFrame_; }
  // The entry being edited.
  const MapSystem& entry() const { return entry_; }

 public slots:
  // Escape anywhere: "&Cancel" with its question.
  void reject() override;

 protected:
  // The close control: ends like "&Cancel" answered No.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMapSystemEntry();
  void StoreMapSystemEntry();
  void ApplyProjectionFields();
  void ApplyZoneFields();
  void ReplaceListItem(int position);
  void SelectQuietly(int position);
  void NameTyped(const QString& text);
  void ListLeft();
  void EntryPicked(int position);
  void ProjectionClicked(int index);
  void ZoneRuleClicked(int index);
  void CommandClicked(int index);
  // "EPSG...": the map system and its spheroid from an EPSG code.
  void EpsgClicked();

  Store& store_;
  MessageService& messages_;
  MapSystem entry_{};
  QComboBox* list_;
  QComboBox* spheroids_;
  std::array<QLineEdit*, kLastMapField + 1> fields_{};
  std::array<QLabel*, kLastMapField + 1> labels_{};
  std::array<QRadioButton*, kProjectionCount + 1> projections_{};  // by code; [0] unused
  QButtonGroup* projectionGroup_;
  std::array<QRadioButton*, 2> zoneButtons_{};
  QButtonGroup* zoneGroup_;
  QGroupBox* zoneFrame_;
  std::array<QPushButton*, 2> commands_{};
  bool ready_ = false;
  bool nameChanged_ = false;
  bool closing_ = false;
  // Fields typed into since the entry was shown.
  std::array<bool, kLastMapField + 1> edited_{};
  // The spheroid entries (1..30) EPSG definitions put a datum into, with
  // that datum; they reach the spheroid table with the map systems on "&Ok".
  std::map<int, Spheroid> epsgSpheroids_;
  // Their datum grids as the EPSG definitions give them (nothing: none),
  // which reach the store's Grids on "&Ok" too.
  std::map<int, std::optional<GridAttachment>> epsgGrids_;
};

// The Edit menu's "&Map System Definitions": fills MapSystemEditCopy from the
// master table, shows the editor modally (busy pointer while it loads) on
// entry MapSystemEditIndex (any value outside 1..30 opens entry 1) and
// returns true when the edits were copied back ("&Ok", or "&Cancel" answered
// Yes).
bool RunMapSystemEditor(Store& store, MessageService& messages, BusyPointer& busy, QWidget* parent);

}  // namespace zomerak
