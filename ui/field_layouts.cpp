/*
 * Remembers one field mask per file type for each side and moves masks between the store, this
 * object and the per-user settings file. Load fills the two arrays from the file, KeepFrom takes
 * up the store's masks, ApplyTo sets the store's masks for the types it holds at that moment, and
 * Save writes the kept ones out. Masks are checked on the way in, from the file as well as from
 * the store. A type with a preset mask has no slot filled and gets its preset.
 */
#include "ui/field_layouts.h"

#include <QSettings>
#include <QString>

#include "conversion/field_mask.h"
#include "conversion/file_types.h"
#include "ui/window_places.h"

namespace zomerak {

namespace {

constexpr std::uint16_t kPositionFields = kLatLonField | kEastNorthField | kXyzField;

bool KnownType(std::int16_t fileType) { return IsFileType(fileType); }

// The type's row in the table of file types.
std::size_t Slot(std::int16_t fileType) {
  // The search has no end test, so the type must be in the table: callers pass a row's own code or
  // ask KnownType first.
  std::size_t i = 0;
  while (FileTypeRows()[i].code != fileType) ++i;
  return i;
}

// "FieldLayouts/Input3": the text data file's input layout.
QString Key(const char* side, std::int16_t fileType) {
  return QStringLiteral("FieldLayouts/%1%2").arg(QLatin1String(side)).arg(fileType);
}

constexpr const char* kInputKey = "Input";
constexpr const char* kOutputKey = "Output";

}  // namespace

bool IsOutputLayout(std::uint16_t mask) { return (mask & ~kAllFields) == 0; }

bool IsInputLayout(std::uint16_t mask) {
  // position & (position - 1) clears the lowest set bit, so it is 0 only for a single bit once 0
  // is ruled out: 2 gives 2 & 1 = 0, while 2 + 4 = 6 gives 6 & 5 = 4 and is refused.
  const std::uint16_t position = mask & kPositionFields;
  return IsOutputLayout(mask) && position != 0 && (position & (position - 1)) == 0;
}

FieldLayouts FieldLayouts::Load() {
  FieldLayouts layouts;
  const QString file = WindowPlacesFile();
  if (file.isEmpty()) return layouts;
  const QSettings settings(file, QSettings::IniFormat);
  for (const FileTypeText& row : FileTypeRows()) {
    const std::int16_t type = row.code;
    if (row.presetMask) continue;
    bool ok = false;
    const uint in = settings.value(Key(kInputKey, type)).toUInt(&ok);
    // The range is tested before the narrowing cast, which would turn 65587 into 51. A missing or
    // non-numeric value leaves ok false and the slot empty.
    if (ok && in <= kAllFields && IsInputLayout(static_cast<std::uint16_t>(in))) {
      layouts.input_[Slot(type)] = static_cast<std::uint16_t>(in);
    }
    const uint out = settings.value(Key(kOutputKey, type)).toUInt(&ok);
    if (ok && out <= kAllFields) layouts.output_[Slot(type)] = static_cast<std::uint16_t>(out);
  }
  return layouts;
}

void FieldLayouts::Save() const {
  const QString file = WindowPlacesFileForWriting();
  if (file.isEmpty()) return;
  QSettings settings(file, QSettings::IniFormat);
  for (const FileTypeText& row : FileTypeRows()) {
    const std::int16_t type = row.code;
    if (const auto in = input_[Slot(type)]) settings.setValue(Key(kInputKey, type), *in);
    if (const auto out = output_[Slot(type)]) settings.setValue(Key(kOutputKey, type), *out);
  }
}

std::uint16_t FieldLayouts::MaskOf(const Side& side, std::int16_t fileType) {
  if (const auto preset = FieldMaskPreset(fileType)) return *preset;
  if (KnownType(fileType)) {
    if (const auto kept = side[Slot(fileType)]) return *kept;
  }
  return kDefaultFieldMask;
}

void FieldLayouts::Keep(Side& side, std::int16_t fileType, std::uint16_t mask) {
  if (!KnownType(fileType) || FieldMaskPreset(fileType)) return;
  side[Slot(fileType)] = mask;
}

std::uint16_t FieldLayouts::Input(std::int16_t fileType) const { return MaskOf(input_, fileType); }

std::uint16_t FieldLayouts::Output(std::int16_t fileType) const { return MaskOf(output_, fileType); }

void FieldLayouts::KeepFrom(const Store& store) {
  // Each side is judged alone; a refused mask leaves the one kept earlier in place.
  if (IsInputLayout(store.InputFieldMask)) Keep(input_, store.InputFileType, store.InputFieldMask);
  if (IsOutputLayout(store.OutputFieldMask)) Keep(output_, store.OutputFileType, store.OutputFieldMask);
}

void FieldLayouts::ApplyTo(Store& store) const {
  store.InputFieldMask = Input(store.InputFileType);
  store.OutputFieldMask = Output(store.OutputFileType);
}

}  // namespace zomerak
