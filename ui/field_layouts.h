// The line layout (field mask) of each file type, input and output apart, so
// that a run of one type never changes the layout another type's next run
// reads or writes with. They are kept in the per-user settings file beside
// the window places (the configuration file has a fixed layout) and so
// outlast the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "conversion/file_types.h"
#include "conversion/store.h"

namespace zomerak {

class FieldLayouts {
 public:
  // The layouts kept in the per-user settings file (WindowPlacesFile); none
  // when there is no file or it holds none. Values that are no layout of
  // their side are passed over.
  static FieldLayouts Load();
  // Writes every kept layout to the per-user settings file; nothing when
  // there is none.
  void Save() const;

  // The mask of a file type as input or as output: the type's preset
  // when it has one, else the one kept for it, else name, latitude and
  // longitude, height and rest of line (51).
  std::uint16_t Input(std::int16_t fileType) const;
  std::uint16_t Output(std::int16_t fileType) const;

  // Keeps the store's masks for its input and output types; a type with a
  // preset keeps nothing, its layout being fixed.
  void KeepFrom(const Store& store);

  // Sets the store's masks to those of its input and output types.
  void ApplyTo(Store& store) const;

 private:
  using Side = std::array<std::optional<std::uint16_t>, kFileTypeCount>;  // in table order
  static std::uint16_t MaskOf(const Side& side, std::int16_t fileType);
  static void Keep(Side& side, std::int16_t fileType, std::uint16_t mask);

  Side input_{};
  Side output_{};
};

// Whether mask can lay out an input line: items of a data line only, the
// position given exactly one way.
bool IsInputLayout(std::uint16_t mask);
// Whether mask can lay out an output line: items of a data line only.
bool IsOutputLayout(std::uint16_t mask);

}  // namespace zomerak
