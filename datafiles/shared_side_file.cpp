#include "datafiles/shared_side_file.h"

#include <filesystem>
#include <system_error>

#include "conversion/file_system.h"
#include "datafiles/process_file.h"

namespace zomerak {

std::optional<std::string> SideFileOfAnotherOutput(const Store& store) {
  if (!NeedsSideFile(store)) return std::nullopt;
  std::string side = SideFileName(store.OutputFileName);
  std::error_code e;
  // A link is the file it points to, as the run replaces it.
  const bool sideThere = std::filesystem::exists(JoinPath(store.OutputFolder, side), e);
  const bool outputThere = std::filesystem::exists(JoinPath(store.OutputFolder, store.OutputFileName), e);
  if (sideThere && !outputThere) return side;
  return std::nullopt;
}

std::string SharedSideFileText(const Store& store, std::string_view sideFileName, std::string_view lineBreak) {
  // The part of the name that every output sharing the side file begins with.
  const std::string_view stem = sideFileName.substr(0, sideFileName.rfind('.'));
  std::string m = "The string side file ";
  m += sideFileName;
  m += " exists, but its output file ";
  m += store.OutputFileName;
  m += " does not:";
  m += lineBreak;
  m += sideFileName;
  m += " may belong to another output file named ";
  m += stem;
  m += ".*, and this run would replace it.";
  return m;
}

std::string ReplaceSideFileQuestion(std::string_view sideFileName) {
  std::string q = "Replace ";
  q += sideFileName;
  q += "?";
  return q;
}

}  // namespace zomerak
