// A path cut into the folder and name the store keeps, and joined back.
#include "conversion/file_system.h"

#include <gtest/gtest.h>

#include <string>

namespace zomerak {
namespace {

// Cuts sample paths at their last slash into folder and name, then joins the two parts to see the
// typed path come back. Nothing is normalised on the way: "data//in.pts" loses one slash and keeps
// "data/" as its folder.
TEST(FolderAndNameOf, FolderAsTheStoreKeepsItAndName) {
  struct Case {
    const char* source;
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"a bare name is in the working folder", "in.pts", ".", "in.pts"},
      {"relative path", "data/in.pts", "data", "in.pts"},
      {"absolute path", "/home/survey/in.pts", "/home/survey", "in.pts"},
      {"a file in the root: the store keeps the root as the empty text", "/in.pts", "", "in.pts"},
      {"dot folders stay as typed", "../jobs/./in.pts", "../jobs/.", "in.pts"},
      {"a doubled separator stays as typed", "data//in.pts", "data/", "in.pts"},
      {"a trailing separator leaves no name", "data/", "data", ""},
      {"the empty path", "", ".", ""},
      {"non-ASCII folder and name, bytes unchanged", "/t\xC3\xA9st/m\xC3\xBC.pts", "/t\xC3\xA9st", "m\xC3\xBC.pts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const PathParts parts = FolderAndNameOf(c.path);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.name, c.name);
    // The folder "." comes from a path without a separator, here "in.pts" and "", so it isn't text
    // cut from the path and these rows make no claim about joining it.
    if (parts.folder != ".") {
      EXPECT_EQ(JoinPath(parts.folder, parts.name), c.path) << "joined back";
    }
  }
}

// The store's empty folder text has to become "/" on its way to the file system, since an empty
// std::filesystem::path doesn't name the root.
TEST(FolderPath, EmptyTextIsTheRoot) {
  EXPECT_EQ(FolderPath(""), std::filesystem::path("/"));
  EXPECT_EQ(FolderPath("/home/survey"), std::filesystem::path("/home/survey"));
}

}  // namespace
}  // namespace zomerak
