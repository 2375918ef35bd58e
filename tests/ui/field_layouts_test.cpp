// The line layouts kept per file type in the per-user settings file: what a
// run keeps comes back after a restart, a type with a fixed layout keeps
// none, and a value that is no layout of its side (typed into the file by
// hand, or left by another version) is passed over for the default.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "conversion/file_types.h"
#include "ui/field_layouts.h"
#include "ui/window_places.h"

namespace zomerak::testing {
namespace {

struct SettingsFile {
  QTemporaryDir dir;
  SettingsFile() { SetWindowPlacesFile(dir.filePath("window-places.ini")); }
  ~SettingsFile() { SetWindowPlacesFile(QString()); }
};

Store RunOf(std::int16_t inType, std::uint16_t inMask, std::int16_t outType, std::uint16_t outMask) {
  Store s;
  s.InputFileType = inType;
  s.OutputFileType = outType;
  s.InputFieldMask = inMask;
  s.OutputFieldMask = outMask;
  return s;
}

TEST(FieldLayouts, EachTypeAndSideKeepsItsOwnAcrossARestart) {
  SettingsFile file;
  FieldLayouts layouts = FieldLayouts::Load();
  layouts.KeepFrom(RunOf(kTextFile, 19, kUkooaFile, 33));
  layouts.KeepFrom(RunOf(kXyzPointsFile, 20, kTextFile, 23));  // XYZ keeps nothing
  layouts.KeepFrom(RunOf(kFieldFile, 3, kPointsFile, 1));      // nor field or points files
  layouts.Save();

  const FieldLayouts again = FieldLayouts::Load();
  struct Row {
    std::int16_t type;
    std::uint16_t input, output;
  } rows[] = {{kPointsFile, 52, 52}, {kCoastFile, 4, 4},  {kTextFile, 19, 23},
              {kUkooaFile, 51, 33},  {kFieldFile, 21, 21}, {kXyzPointsFile, 20, 20}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(again.Input(r.type), r.input);
    EXPECT_EQ(again.Output(r.type), r.output);
  }
  Store store = RunOf(kUkooaFile, 0, kTextFile, 0);
  again.ApplyTo(store);
  EXPECT_EQ(store.InputFieldMask, 51);
  EXPECT_EQ(store.OutputFieldMask, 23);
}

TEST(FieldLayouts, AValueThatIsNoLayoutOfItsSideIsPassedOver) {
  struct Row {
    const char* source;
    const char* key;
    QVariant value;
    std::uint16_t input, output;  // of the text data file
  } rows[] = {
      {"input: name, grid, height", "Input3", 21, 21, 51},
      {"input: no position", "Input3", 17, 51, 51},
      {"input: two positions", "Input3", 6, 51, 51},
      {"input: a bit beyond the six items", "Input3", 64 + 19, 51, 51},
      {"input: beyond sixteen bits", "Input3", 65536 + 19, 51, 51},
      {"input: not a number", "Input3", "east", 51, 51},
      {"output: nothing, an empty line", "Output3", 0, 51, 0},
      {"output: every item", "Output3", 63, 51, 63},
      {"output: a bit beyond the six items", "Output3", 64, 51, 51},
      {"output: negative", "Output3", -1, 51, 51},
      {"a type whose layout is fixed", "Input6", 19, 51, 51},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    SettingsFile file;
    {
      QSettings settings(WindowPlacesFile(), QSettings::IniFormat);
      settings.setValue(QStringLiteral("FieldLayouts/") + QLatin1String(r.key), r.value);
    }
    const FieldLayouts layouts = FieldLayouts::Load();
    EXPECT_EQ(layouts.Input(kTextFile), r.input);
    EXPECT_EQ(layouts.Output(kTextFile), r.output);
    EXPECT_EQ(layouts.Input(kXyzPointsFile), 20);
  }
}

TEST(FieldLayouts, WithoutASettingsFileTheyLastAsLongAsTheirObject) {
  SetWindowPlacesFile(QString());
  FieldLayouts layouts = FieldLayouts::Load();
  layouts.KeepFrom(RunOf(kTextFile, 19, kTextFile, 23));
  layouts.Save();
  EXPECT_EQ(layouts.Input(kTextFile), 19);
  EXPECT_EQ(FieldLayouts::Load().Input(kTextFile), 51);
}

}  // namespace
}  // namespace zomerak::testing
