// Two points-file outputs whose names agree up to their first "."
// (site.north.pts, site.south.pts) share one string side file (site.STR).
// When the side file is there and the output is not, the side file belongs
// to another output, and a run must not replace it unasked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "conversion/store.h"

namespace zomerak {

// The side file's name when the store's run would make a side file that
// exists beside an output that does not; nothing otherwise (no side file,
// both there and replaced together, or neither there).
std::optional<std::string> SideFileOfAnotherOutput(const Store& store);

// What the command line refuses and the desktop asks, lines joined by
// lineBreak: the side file, the output, and why the side file may be another's.
std::string SharedSideFileText(const Store& store, std::string_view sideFileName, std::string_view lineBreak);

// The desktop's question after SharedSideFileText.
std::string ReplaceSideFileQuestion(std::string_view sideFileName);

}  // namespace zomerak
