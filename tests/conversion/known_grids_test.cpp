// The grid files the program knows by name: the datum an entry's name names,
// the known grid that serves it, and the package a missing grid comes in, all
// without regard to case.
#include "conversion/known_grids.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "conversion/grid_search.h"

namespace zomerak {
namespace {

TEST(KnownGrids, TheDatumOfAnEntrysNameAndTheGridThatServesIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Clarke 1880 IGN / NTF", "NTF"},
      {"Clarke 1880 (IGN) / NTF (Paris)  ", "NTF"},
      {"Bessel 1841 / DHDN", "DHDN"},
      {"International 1924 / NZGD49", "NZGD49"},
      {"CH1903", "CH1903"},
  };
  for (const auto& [name, datum] : cases) EXPECT_EQ(DatumOfEntryName(name), datum) << name;
  EXPECT_EQ(KnownGridOfDatum("Bessel 1841 / dhdn")->file, std::string("BETA2007.gsb"));
  EXPECT_EQ(KnownGridOfDatum("GRS 80 / RGF93"), nullptr);
  EXPECT_EQ(KnownGridOfDatum("Bessel 1841 / CH1903+"), nullptr);
}

// A grid not found names the Debian package that ships it, whatever case the
// configuration spells its name in; a file nobody ships names none.
TEST(KnownGrids, AMissingGridNamesThePackageThatShipsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"ntf_r93.gsb", "proj-data"},       {"NTF_R93.GSB", "proj-data"},  {"chenyx06a.gsb", "proj-data"},
      {"CHENyx06_ETRS.gsb", "proj-data"}, {"egm96_15.gtx", "proj-data"}, {"ntf_r93.gs", ""},
      {"own_grid.gsb", ""},               {"", ""},
  };
  for (const auto& [name, package] : cases) {
    EXPECT_EQ(GridPackage(name), package) << name;
    const std::string message = GridNotFound(name, {"/nowhere"}).what();
    EXPECT_EQ(message.find("apt install") != std::string::npos, *package != '\0') << message;
  }
  EXPECT_TRUE(SameNameIgnoringCase("BETA2007.gsb", "beta2007.GSB"));
  EXPECT_FALSE(SameNameIgnoringCase("BETA2007.gsb", "BETA2007.gsb "));
}

}  // namespace
}  // namespace zomerak
