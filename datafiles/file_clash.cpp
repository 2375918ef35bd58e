/*
 * Finds out whether two paths of a run meet in one file, and words the refusal. FindFileClash
 * joins the store's folders and names, compares the pairs through SameFilePath and returns the
 * first clash it meets. FileClashMessage turns that result into text, which is empty for None.
 */
#include "datafiles/file_clash.h"

#include <filesystem>
#include <system_error>

#include "conversion/file_system.h"
#include "conversion/file_types.h"

namespace zomerak {

namespace {

constexpr std::string_view kSideFileExtension = ".STR";

std::string LowerPath(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

bool NeedsSideFile(std::int16_t inputType, std::int16_t outputType) {
  return outputType == kPointsFile && inputType != kPointsFile;
}

// "run.a.txt" and "run" both give "run.STR"; in ".pts" the point is at 0, so the whole name stays
// and the result is ".pts.STR".
std::string SideFileName(std::string_view outputFileName) {
  const std::size_t dot = outputFileName.find('.');
  std::string name(dot == std::string_view::npos || dot == 0 ? outputFileName : outputFileName.substr(0, dot));
  name += kSideFileExtension;
  return name;
}

bool SameFilePath(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  // Both there: the same file or two, whatever their names.
  std::error_code e;
  if (fs::exists(a, e) && fs::exists(b, e)) return fs::equivalent(a, b, e) && !e;
  // A name not there yet would be the other file only by its path; letter
  // case makes two names only where the folder's file system says so.
  std::error_code ea, eb;
  // weakly_canonical resolves links in the part of the path that exists and only tidies the rest,
  // so it also works for an output not created yet.
  fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea);
  fs::path pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  // If either path could not be resolved, both are compared by their text, so that a resolved path
  // is not set against an unresolved one.
  if (ea || eb) {
    pa = fs::path(a).lexically_normal();
    pb = fs::path(b).lexically_normal();
  } else {
    pa = pa.lexically_normal();
    pb = pb.lexically_normal();
  }
  if (pa == pb) return true;
  // Only the last name is compared without regard to case; the folders have to match exactly.
  return pa.parent_path() == pb.parent_path() &&
         LowerPath(pa.filename().string()) == LowerPath(pb.filename().string()) &&
         FolderFoldsCase(pa.parent_path().string());
}

FileClash FindFileClash(const Store& store, bool sideFile) {
  const std::string input = JoinPath(store.InputFolder, store.InputFileName);
  const std::string output = JoinPath(store.OutputFolder, store.OutputFileName);
  if (SameFilePath(input, output)) return FileClash::OutputIsInput;
  if (sideFile) {
    const std::string side = JoinPath(store.OutputFolder, SideFileName(store.OutputFileName));
    if (SameFilePath(side, input)) return FileClash::SideFileIsInput;
    // Comes about when the output itself ends in .STR: the side file of "run.STR" is "run.STR"
    // again.
    if (SameFilePath(side, output)) return FileClash::SideFileIsOutput;
  }
  return FileClash::None;
}

std::string FileClashMessage(FileClash clash, const Store& store, std::string_view lineBreak) {
  std::string m;
  switch (clash) {
    case FileClash::None: return m;
    case FileClash::OutputIsInput: m = kOutputIsInput; break;
    case FileClash::SideFileIsInput:
    case FileClash::SideFileIsOutput:
      m = "The string side file ";
      m += SideFileName(store.OutputFileName);
      m += clash == FileClash::SideFileIsInput ? " would replace the input file" : " would replace the output file";
      break;
  }
  m += lineBreak;
  m += lineBreak;
  m += kTryAnotherOutput;
  return m;
}

}  // namespace zomerak
