// Sph_param_form, "Spheroid Parameters": views and changes the 30 spheroid
// definitions (name, semi-major axis, inverse flattening and the seven
// parameters of the shift to WGS-84) on the working copy SpheroidEditCopy,
// which "&Ok" copies back into the master table and "&Cancel" drops. Each
// entry's datum grid is edited on a working copy of the store's Grids that
// "&Ok" copies back with the table.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/busy_pointer.h"
#include "conversion/field_limits.h"
#include "conversion/store.h"
#include "core/message_service.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zomerak {

class DatumGridBox;

// The message of a number left outside its field's limits, shown with one OK
// button, no icon and the program's title.
inline constexpr const char* kOutsideLimits = "Value is outside acceptable LIMITS";

// How a field of the editor shows its number.
enum class SpheroidPattern {
  Length,        // LengthFormat: "0" or "0." and LengthDecimals zeros
  General,       // the general form, written without exponent
  FiveDecimals,  // "###0.00000"
};

// The rule of field Text1(i), i = 1..9: its pattern and the inclusive range
// a value left in it must lie in, the ranges the definitions reader holds
// the shipped table to.
struct SpheroidFieldRule {
  SpheroidPattern pattern;
  double low;
  double high;
};

inline constexpr int kFirstSpheroidField = 1;
inline constexpr int kLastSpheroidField = 9;
// Indexed by field number; [0] is unused.
inline constexpr std::array<SpheroidFieldRule, kLastSpheroidField + 1> kSpheroidFields = {{
    {SpheroidPattern::General, 0, 0},
    {SpheroidPattern::Length, kSemiMajorAxisRange.low, kSemiMajorAxisRange.high},  // metres
    {SpheroidPattern::General, kInverseFlatteningRange.low, kInverseFlatteningRange.high},
    {SpheroidPattern::Length, kShiftParameterRange.low, kShiftParameterRange.high},        // dX, metres
    {SpheroidPattern::Length, kShiftParameterRange.low, kShiftParameterRange.high},        // dY
    {SpheroidPattern::Length, kShiftParameterRange.low, kShiftParameterRange.high},        // dZ
    {SpheroidPattern::FiveDecimals, kShiftParameterRange.low, kShiftParameterRange.high},  // rX, arc-seconds
    {SpheroidPattern::FiveDecimals, kShiftParameterRange.low, kShiftParameterRange.high},  // rY
    {SpheroidPattern::FiveDecimals, kShiftParameterRange.low, kShiftParameterRange.high},  // rZ
    {SpheroidPattern::FiveDecimals, kShiftParameterRange.low, kShiftParameterRange.high},  // scale, ppm
}};

// The number that field i (1..9) edits in a spheroid.
double& SpheroidValue(Spheroid& spheroid, int field);

// value in field i's pattern, with the store's LengthFormat where the field
// uses it. A value that is not finite shows as 0. A typed number is shown so
// when its field is left; a stored one is shown in full where the pattern
// would round it (ExactlyShown), and is stored back only when typed over.
std::string SpheroidFieldText(int field, double value, const Store& store);

// Leaving field i with text typed: its leading number shown in the field's
// pattern, or nothing when that number lies outside the field's range (or is
// too large for a double).
std::optional<std::string> LeftSpheroidFieldText(int field, std::string_view text,
                                                 const Store& store);

class SphParamForm : public QDialog {
  Q_OBJECT

 public:
  // Opens on entry editIndex (1..30) of store.SpheroidEditCopy, which the
  // caller has filled; editIndex follows the entry shown.
  SphParamForm(Store& store, std::int16_t& editIndex, MessageService& messages,
               QWidget* parent = nullptr);

  QComboBox* selectionList() const { return list_; }
  QLineEdit* field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The "Datum Grid" frame of the entry shown, and the grids being edited
  // (store.Grids as opened; [0] for entry 1).
  DatumGridBox* gridBox() const { return gridBox_; }
  const SpheroidGrids& gridsEditCopy() const { return gridsEdit_; }

 public slots:
  // "&Cancel", Escape and the close control: the master table stays as it was.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowSpheroidEntry();
  void StoreSpheroidEntry();
  void ReplaceListItem(int position);
  void SelectQuietly(int position);
  void NameTyped(const QString& text);
  void ListLeft();
  void EntryPicked(int position);
  bool FieldLeft(int i);
  void ReportOutsideLimits(int i);
  // The first field typed into since the entry was shown whose number lies
  // outside its limits, or 0.
  int EditedFieldOutsideLimits() const;
  // Whether a target field of the datum grid holds a number outside its
  // limits; if so, it takes the focus and the limits message is shown.
  bool GridFieldOutsideLimits();
  void OkClicked();
  // "EPSG...": the spheroid and datum shift of an EPSG projected system.
  void EpsgClicked();

  Store& store_;
  std::int16_t& editIndex_;
  MessageService& messages_;
  QComboBox* list_;
  std::array<QLineEdit*, kLastSpheroidField + 1> fields_{};
  QPushButton* ok_;
  QPushButton* cancel_;
  DatumGridBox* gridBox_;
  SpheroidGrids gridsEdit_;
  bool ready_ = false;
  bool nameChanged_ = false;
  bool closing_ = false;
  bool checking_ = false;
  std::array<bool, kLastSpheroidField + 1> edited_{};
  // The text of each field last reported outside its limits.
  std::array<std::optional<QString>, kLastSpheroidField + 1> reported_{};
};

// The Edit menu's "&Spheroid Definitions": fills SpheroidEditCopy from the
// master table, shows the editor modally (busy pointer while it loads) on
// entry editIndex (0 or any value outside 1..30 opens entry 1) and returns
// true when "&Ok" copied the edits back. editIndex keeps the last entry shown.
bool RunSpheroidEditor(Store& store, std::int16_t& editIndex, MessageService& messages,
                       BusyPointer& busy, QWidget* parent);

}  // namespace zomerak
