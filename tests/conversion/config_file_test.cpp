// ZOMERAK.CFG: the byte layout at the documented offsets, reading complete,
// older, longer, short and damaged files, the start-up round trip, and a
// write that fails without touching the file already on disk.
#include "conversion/config_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "conversion/settings.h"
#include "support/recording_messages.h"

namespace zomerak {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::RecordedMessage;
using testing::RecordingMessages;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string of our own,
    // and the finished name is read back from it.
    std::string name = (fs::temp_directory_path() / "zomerak-cfg-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~TempFolder() {
    // Errors are swallowed because a destructor must not throw, least of all while a failed test
    // is unwinding.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  // Tests compare the whole set with the one expected name, so a leftover from a write shows up
  // whatever it is called.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename());
    return names;
  }

 private:
  fs::path path_;
};

// Replaces the whole content without going through WriteConfig, so tests can put damaged or cut
// bytes on disk. A failure to open is not reported here.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty result, the same as an empty file.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint16_t U16At(const Bytes& b, std::size_t at) {
  // The shift binds tighter than the or: bytes 0x02, 0x01 give 0x0102. Nothing checks that at + 1
  // is inside b.
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint64_t U64At(const Bytes& b, std::size_t at) {
  std::uint64_t v = 0;
  // Each byte is widened to 64 bits before the shift; as an int, a shift by 32 or more would be
  // undefined.
  for (int i = 0; i < 8; ++i) v |= std::uint64_t{b[at + i]} << (8 * i);
  return v;
}
double DoubleAt(const Bytes& b, std::size_t at) { return std::bit_cast<double>(U64At(b, at)); }
// Takes exactly n bytes, padding included, so the tests can check the blanks as well as the text.
std::string TextAt(const Bytes& b, std::size_t at, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

// A store whose every persisted field holds a value of its own.
Store SampleStore() {
  Store s;
  for (int i = 0; i < kTableSize; ++i) {
    Spheroid& sp = s.Spheroids[i];
    SetText(sp.name, "Spheroid " + std::to_string(i + 1));
    sp.semiMajorAxis = 6378000 + i;
    sp.inverseFlattening = 290 + i * 0.5;
    // The value encodes both indexes, so a swapped entry or parameter is noticed: entry 30 (i =
    // 29), parameter k = 6 holds 290 + 6 + 0.125 = 296.125. The fraction is exact in binary, so
    // plain equality works.
    for (int k = 0; k < 7; ++k) sp.toWgs84[k] = i * 10 + k + 0.125;
    MapSystem& m = s.MapSystems[i];
    // Must come first: it overwrites the whole record, including anything set before it.
    m = BlankMapSystem();
    SetText(m.name, "Map system " + std::to_string(i + 1));
    SetText(m.icon, "MS" + std::to_string(i + 1));
    m.projection = static_cast<std::int16_t>(i % 9 + 1);
    // Runs from 30 down to 1, the reverse of the entry number, so it cannot be mistaken for the
    // position in the table.
    m.spheroidIndex = static_cast<std::int16_t>(30 - i);
    m.autoZone = i % 2 ? kTrue16 : kFalse16;
    m.scaleFactor = 0.9996;
    m.falseEasting = 500000 + i;
    m.falseNorthing = 10000000 - i;
    m.originLatitude = -37.3015;
    m.originLongitude = 147 + i;
    m.meridianOrigin = 1234.5 + i;  // a derived field: kept as stored
  }
  s.FromSystemIndex = 7;
  s.ToSystemIndex = 30;
  s.LengthDecimals = 4;
  s.SecondsDecimals = 2;
  s.InputFolder = "C:\\SURVEY\\IN";
  s.OutputFolder = "C:\\SURVEY\\OUT";
  for (int i = 0; i < kUkooaHeaderEntries; ++i) {
    // The byte 0xE9 lies outside ASCII and must pass through unchanged. Each text is 20 characters
    // long, which leaves 14 blanks in its 34-byte slot.
    SetText(s.UkooaHeaderTable[i], "2H" + std::to_string(100 + i) + " Header entry \xE9");
  }
  s.FootDefinition = 3;
  return s;
}

// Offsets of the file layout, counted independently of the code.
constexpr std::size_t kSpheroidsAt = 4, kSpheroidSize = 108;
// The tables follow each other without gaps: 4 + 30 * 108 = 3244, and 3244 + 30 * 314 = 12664,
// where the FROM index starts.
constexpr std::size_t kMapSystemsAt = 3244, kMapSystemSize = 314;

TEST(EncodeConfig, PutsEveryFieldAtItsOffsetLittleEndian) {
  Store s = SampleStore();
  // No valid map system, but its two bytes differ and neither is zero, so both the order and the
  // width of the field can be checked. The encoder must write it as it stands.
  s.FromSystemIndex = 0x0102;
  // The sample leaves autoZone off in entry 1, which would be stored as plain zeros; switching it
  // on shows the encoding of -1.
  s.MapSystems[0].autoZone = kTrue16;
  const Bytes b = EncodeConfig(s);
  ASSERT_EQ(b.size(), 14094u);

  EXPECT_EQ(b[0], 0x46);
  EXPECT_EQ(b[1], 0xE6);
  EXPECT_EQ(b[2], 0x0D);
  EXPECT_EQ(b[3], 0x00);

  EXPECT_EQ(TextAt(b, kSpheroidsAt, 36), "Spheroid 1" + std::string(26, ' '));
  EXPECT_EQ(DoubleAt(b, kSpheroidsAt + 36), 6378000);
  EXPECT_EQ(DoubleAt(b, kSpheroidsAt + 44), 290);
  EXPECT_EQ(DoubleAt(b, kSpheroidsAt + 52), 0.125);                          // dX
  // This is the last field of the last spheroid: 4 + 29 * 108 + 100 = 3236, and its eight bytes
  // end at 3244, where the map systems begin.
  EXPECT_EQ(DoubleAt(b, kSpheroidsAt + 29 * kSpheroidSize + 100), 296.125);  // entry 30, scale
  EXPECT_EQ(TextAt(b, kSpheroidsAt + kSpheroidSize, 11), "Spheroid 2 ");

  const std::size_t m1 = kMapSystemsAt;
  EXPECT_EQ(TextAt(b, m1, 36), "Map system 1" + std::string(24, ' '));
  EXPECT_EQ(TextAt(b, m1 + 36, 6), "MS1   ");
  EXPECT_EQ(U16At(b, m1 + 42), 1);       // projection
  EXPECT_EQ(U16At(b, m1 + 44), 30);      // spheroidIndex
  EXPECT_EQ(U16At(b, m1 + 46), 0xFFFF);  // autoZone -1, two's complement
  EXPECT_EQ(U16At(b, m1 + 48), 0);       // prepared
  EXPECT_EQ(DoubleAt(b, m1 + 50), 0.9996);
  EXPECT_EQ(DoubleAt(b, m1 + 58), 500000);
  EXPECT_EQ(DoubleAt(b, m1 + 66), 10000000);
  EXPECT_EQ(DoubleAt(b, m1 + 74), -37.3015);
  EXPECT_EQ(DoubleAt(b, m1 + 82), 147);
  // 306 + 8 = 314, so this field closes the record and also confirms the record size.
  EXPECT_EQ(DoubleAt(b, m1 + 306), 1234.5);  // meridianOrigin, the record's last field
  EXPECT_EQ(DoubleAt(b, m1 + 29 * kMapSystemSize + 306), 1234.5 + 29);
  EXPECT_EQ(TextAt(b, m1 + 29 * kMapSystemSize, 13), "Map system 30");

  EXPECT_EQ(b[12664], 0x02);  // FromSystemIndex 0x0102, low byte first
  EXPECT_EQ(b[12665], 0x01);
  EXPECT_EQ(U16At(b, 12666), 30);
  EXPECT_EQ(U16At(b, 12668), 4);
  EXPECT_EQ(U16At(b, 12670), 2);
  EXPECT_EQ(TextAt(b, 12672, 30), "C:\\SURVEY\\IN" + std::string(18, ' '));
  EXPECT_EQ(TextAt(b, 12702, 30), "C:\\SURVEY\\OUT" + std::string(17, ' '));
  EXPECT_EQ(TextAt(b, 12732, 34), "2H100 Header entry \xE9" + std::string(14, ' '));
  // The fortieth entry starts at 12732 + 39 * 34 = 14058 and ends at 14092, right where
  // FootDefinition follows.
  EXPECT_EQ(TextAt(b, 12732 + 39 * 34, 34), "2H139 Header entry \xE9" + std::string(14, ' '));
  EXPECT_EQ(U16At(b, 14092), 3);  // FootDefinition
}

// One folder in its three forms: as set in the store, as its 30 bytes in the file, and as decoded
// again. The last differs from the first when the text is too long or has blanks at its ends.
struct FolderCase {
  const char* source;
  std::string inMemory;
  std::string inFile;  // 30 characters
  std::string readBack;
};
// Leading blanks are written to the file and removed only on reading, so a folder such as "  E:\X
// " does not come back as it was set.
const FolderCase kFolderCases[] = {
    {"short folder is blank-padded", "D:\\DATA", "D:\\DATA" + std::string(23, ' '), "D:\\DATA"},
    {"edge: 31 characters keep the first 30", std::string(30, 'a') + "b", std::string(30, 'a'),
     std::string(30, 'a')},
    {"edge: exactly 30 characters", std::string(30, 'c'), std::string(30, 'c'),
     std::string(30, 'c')},
    {"empty folder is 30 blanks", "", std::string(30, ' '), ""},
    {"leading and trailing blanks are removed on reading", "  E:\\X  ",
     "  E:\\X" + std::string(24, ' '), "E:\\X"},
};

TEST(EncodeConfig, CutsOrPadsFoldersTo30AndDecodeTrimsThem) {
  for (const auto& c : kFolderCases) {
    Store s = SampleStore();
    s.InputFolder = c.inMemory;
    // Both folders get the same text, so the fields at 12672 and 12702 are held to the same rule.
    s.OutputFolder = c.inMemory;
    const Bytes b = EncodeConfig(s);
    EXPECT_EQ(s.InputFolder, c.inMemory) << c.source << ": the store is not changed";
    EXPECT_EQ(TextAt(b, 12672, 30), c.inFile) << c.source;
    EXPECT_EQ(TextAt(b, 12702, 30), c.inFile) << c.source;
    Store back;
    ASSERT_EQ(DecodeConfig(b, back), CfgDecode::Ok);
    EXPECT_EQ(back.InputFolder, c.readBack) << c.source;
    EXPECT_EQ(back.OutputFolder, c.readBack) << c.source;
  }
}

TEST(DecodeConfig, RoundTripsEveryByte) {
  const Bytes original = EncodeConfig(SampleStore());
  Store back;
  ASSERT_EQ(DecodeConfig(original, back), CfgDecode::Ok);
  // Comparing the encoded bytes covers every persisted field at once, the derived ones included.
  // The checks after it look at the decoded store itself, since an encoder and decoder that shared
  // a mistake could still agree on the bytes.
  EXPECT_EQ(EncodeConfig(back), original);
  EXPECT_EQ(back.FootDefinition, 3);
  EXPECT_EQ(back.ToSystemIndex, 30);
  EXPECT_EQ(TrimmedText(back.MapSystems[12].name), "Map system 13");
  EXPECT_EQ(back.Spheroids[29].toWgs84[6], 296.125);
}

TEST(DecodeConfig, RoundTripsBytePatternsTheCodeDidNotMake) {
  // Every byte value at every position: what a file from elsewhere may hold.
  Bytes file(kCfgSize);
  // 7 is odd, so any 256 consecutive positions get each byte value once; position 37 gets 262 -
  // 256 = 6. The FROM index at 12664 becomes 75 and 82, that is 0x524B, so decoding must accept
  // indexes far outside 1 to 30 and keep them.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // Set after the fill, because without the right magic the file would be refused before the rest
  // could be compared.
  file[0] = 0x46, file[1] = 0xE6, file[2] = 0x0D, file[3] = 0x00;
  // Folders are trimmed, so keep them free of blanks at their ends.
  for (std::size_t i = 12672; i < 12732; ++i) file[i] = 'F';
  Store s;
  ASSERT_EQ(DecodeConfig(file, s), CfgDecode::Ok);
  EXPECT_EQ(EncodeConfig(s), file);
}

struct LengthCase {
  const char* source;
  std::size_t size;
  CfgDecode result;
  std::int16_t foot;  // after reading, when Ok
};
// Only 14092 bytes, or 14094 and more, are accepted. 14093 must not pass for an older file,
// because half of a foot field is there.
const LengthCase kLengthCases[] = {
    {"complete file", 14094, CfgDecode::Ok, 3},
    {"older file without the foot field reads the International foot", 14092, CfgDecode::Ok, 0},
    {"extra bytes after the foot field are ignored", 14200, CfgDecode::Ok, 3},
    {"edge: the foot field cut in half", 14093, CfgDecode::Corrupted, 0},
    {"edge: the UKOOA table one byte short", 14091, CfgDecode::Corrupted, 0},
    {"file ends inside the map-system table", 5000, CfgDecode::Corrupted, 0},
    {"file ends after the magic", 4, CfgDecode::Corrupted, 0},
    {"file ends inside the magic", 3, CfgDecode::Corrupted, 0},
    {"empty file", 0, CfgDecode::Corrupted, 0},
};

TEST(DecodeConfig, FileLengths) {
  Bytes complete = EncodeConfig(SampleStore());
  // Every case is a prefix of this one buffer, so it must be at least as long as the largest size
  // in the table. The padding is not zero, so it would show if it were read as data.
  complete.resize(14200, 0xAB);
  for (const auto& c : kLengthCases) {
    const Bytes file(complete.begin(), complete.begin() + static_cast<std::ptrdiff_t>(c.size));
    Store s;
    s.FootDefinition = 2;  // overwritten on success, untouched otherwise
    // The sample holds 7, so 11 afterwards means untouched and 7 means read.
    s.FromSystemIndex = 11;
    ASSERT_EQ(DecodeConfig(file, s), c.result) << c.source;
    if (c.result == CfgDecode::Ok) {
      EXPECT_EQ(s.FootDefinition, c.foot) << c.source;
      EXPECT_EQ(s.FromSystemIndex, 7) << c.source;
      // The last header entry ends at byte 14092, so even the shortest accepted file holds it
      // whole.
      EXPECT_EQ(TrimmedText(s.UkooaHeaderTable[39]), "2H139 Header entry \xE9") << c.source;
    } else {
      EXPECT_EQ(s.FootDefinition, 2) << c.source << ": store untouched";
      EXPECT_EQ(s.FromSystemIndex, 11) << c.source << ": store untouched";
    }
  }
}

TEST(DecodeConfig, WrongMagicIsCorruptedEvenWhenTheRestIsSound) {
  for (const std::size_t at : {0, 1, 2, 3}) {
    Bytes file = EncodeConfig(SampleStore());
    // Flips a single bit in one byte at a time, which shows that all four bytes of the magic are
    // compared, the zero one too.
    file[at] ^= 0x01;
    Store s;
    EXPECT_EQ(DecodeConfig(file, s), CfgDecode::Corrupted) << "byte " << at;
  }
}

TEST(ConfigPath, IsTheAppFolderAndTheFileName) {
  Store s;
  s.AppFolder = "/opt/zomerak";
  EXPECT_EQ(ConfigPath(s), "/opt/zomerak/ZOMERAK.CFG");
}

// ReadConfig against real files.
class ConfigFileTest : public ::testing::Test {
 protected:
  // ReadConfig and WriteConfig take their path from AppFolder, so this keeps each test inside its
  // own scratch folder.
  ConfigFileTest() { store.AppFolder = folder.path().string(); }
  fs::path CfgPath() const { return folder.path() / "ZOMERAK.CFG"; }
  // SampleStore, kept in the test's folder.
  Store Sample() const {
    Store s = SampleStore();
    // AppFolder is not stored in the file, so this store still encodes to the same bytes as
    // SampleStore.
    s.AppFolder = folder.path().string();
    return s;
  }

  // Reads and expects the program to end with text as the only notice.
  void ExpectEndWith(const std::string& text) {
    // The recorded end of the program arrives as an exception, which lets the test go on and look
    // at what was reported first.
    EXPECT_THROW(ReadConfig(store, messages), ProgramEnded);
    // Guards the indexing below. It leaves only this helper, not the calling test. The notice has
    // to come before the end, or the user would never see it.
    ASSERT_EQ(messages.log.size(), 2u);
    EXPECT_EQ(messages.log[0].kind, RecordedMessage::Notice);
    EXPECT_EQ(messages.log[0].text, text);
    EXPECT_EQ(messages.log[0].title, "Zomerak Error");
    EXPECT_EQ(messages.log[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.log[1].kind, RecordedMessage::End);
  }

  TempFolder folder;
  Store store;
  RecordingMessages messages;
};

TEST_F(ConfigFileTest, ReadsACompleteFile) {
  WriteFile(CfgPath(), EncodeConfig(SampleStore()));
  ReadConfig(store, messages);
  EXPECT_TRUE(messages.log.empty());
  EXPECT_EQ(EncodeConfig(store), EncodeConfig(SampleStore()));
  // Reading fills the store from the file but must leave AppFolder alone, since the later write
  // finds its path through it.
  EXPECT_EQ(store.AppFolder, folder.path().string());
}

TEST_F(ConfigFileTest, MissingFileEndsTheProgramWithNotFound) {
  ExpectEndWith("Zomerak configuration file\rZOMERAK.CFG not found.");
}

TEST_F(ConfigFileTest, AFolderNamedLikeTheFileIsNotFound) {
  // On Linux a folder can be opened for reading and fails only when read, so a successful open is
  // not enough to call it a file.
  fs::create_directory(CfgPath());
  ExpectEndWith("Zomerak configuration file\rZOMERAK.CFG not found.");
}

TEST_F(ConfigFileTest, DamagedFilesEndTheProgramWithCorruptedAndStayUntouched) {
  struct Damage {
    const char* source;
    Bytes bytes;
  };
  Bytes badMagic = EncodeConfig(SampleStore());
  badMagic[0] = 0;
  Bytes cut = EncodeConfig(SampleStore());
  // 12765 bytes, one short of the end of the first header entry at 12732 + 34 = 12766.
  cut.resize(12731 + 34);  // ends inside the UKOOA table
  const Damage damages[] = {
      {"wrong magic", badMagic}, {"ends inside the UKOOA table", cut}, {"empty", {}}};
  for (const auto& d : damages) {
    WriteFile(CfgPath(), d.bytes);
    // The log is shared by all rounds, and ExpectEndWith wants exactly two entries in it.
    messages.log.clear();
    SCOPED_TRACE(d.source);
    ExpectEndWith("Zomerak configuration file\rZOMERAK.CFG corrupted");
    // Refusing a file must not alter it, so the user still has the damaged bytes to recover from.
    EXPECT_EQ(ReadFile(CfgPath()), d.bytes);
  }
}

// What LoadConfig reports for each kind of path, the status the desktop and
// the command line word their messages from.
TEST_F(ConfigFileTest, LoadTellsWhatItFoundAtThePath) {
  Bytes cut = EncodeConfig(SampleStore());
  // One byte below the shortest accepted length, so neither layout fits.
  cut.resize(kCfgSizeWithoutFoot - 1);
  struct LoadCase {
    const char* source;
    // A std::function rather than a plain pointer, because one of the cases captures cut. It does
    // so by reference, so cut has to outlive the table.
    std::function<void(const fs::path&)> make;
    CfgLoadStatus status;
    int error;
  };
  const LoadCase cases[] = {
      {"a complete file", [](const fs::path& p) { WriteFile(p, EncodeConfig(SampleStore())); },
       CfgLoadStatus::Ok, 0},
      {"nothing at the path", [](const fs::path&) {}, CfgLoadStatus::NotAFile, ENOENT},
      {"a folder named like the file", [](const fs::path& p) { fs::create_directory(p); },
       CfgLoadStatus::NotAFile, EISDIR},
      {"a file two bytes short of the oldest layout", [&](const fs::path& p) { WriteFile(p, cut); },
       CfgLoadStatus::Corrupted, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.source);
    // The case's description serves as the file name, which gives every case a path of its own in
    // the one folder.
    const fs::path path = folder.path() / c.source;
    c.make(path);
    Store loaded;
    const CfgLoad result = LoadConfig(path.string(), loaded);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.error, c.error);
    if (c.status == CfgLoadStatus::Ok) {
      EXPECT_EQ(EncodeConfig(loaded), EncodeConfig(SampleStore()));
    } else {
      // Compared with a default store: a load that fails partway must not leave some fields filled
      // in.
      EXPECT_EQ(EncodeConfig(loaded), EncodeConfig(Store{})) << "the store changed";
    }
  }
}

// Start-up reads, repairs and empties the folders; closing writes: an
// unchanged run gives back the same bytes except for what start-up repairs.
TEST_F(ConfigFileTest, StartAndCloseWithoutChangesKeepsTheFile) {
  // damage changes the store before it is written to disk. expect is then applied to a copy of
  // that damaged store, so it has to undo the damage the way start-up does and list every other
  // change the run makes.
  struct Run {
    const char* source;
    void (*damage)(Store&);
    void (*expect)(Store&);  // the same change made to the original store
  };
  const Run runs[] = {
      {"settings in range, blank folders: byte-identical",
       [](Store& s) { s.InputFolder = s.OutputFolder = ""; }, [](Store&) {}},
      {"stored folders come back as 30 blanks", [](Store&) {},
       [](Store& s) { s.InputFolder = s.OutputFolder = ""; }},
      {"ToSystemIndex 0 is written back as 1", [](Store& s) { s.ToSystemIndex = 0; },
       [](Store& s) { s.ToSystemIndex = 1, s.InputFolder = s.OutputFolder = ""; }},
      {"FootDefinition 7 is written back as 0", [](Store& s) { s.FootDefinition = 7; },
       [](Store& s) { s.FootDefinition = 0, s.InputFolder = s.OutputFolder = ""; }},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.source);
    Store original = Sample();
    run.damage(original);
    WriteFile(CfgPath(), EncodeConfig(original));

    Store program;
    program.AppFolder = folder.path().string();
    ReadConfig(program, messages);
    // From here to the write the steps follow the program's start-up. Out-of-range values survive
    // ReadConfig as stored and are put right only by these calls, so leaving them out would write
    // the damage back.
    SetFootUnit(program);
    RepairSettings(program);
    SetPrecisionFormats(program);
    // Emptied folders are written as 30 blanks, which is why the runs with stored folders expect a
    // changed file.
    program.InputFolder.clear();
    program.OutputFolder.clear();
    ASSERT_TRUE(WriteConfig(program, messages));

    Store expected = original;
    run.expect(expected);
    EXPECT_EQ(ReadFile(CfgPath()), EncodeConfig(expected));
  }
  // Checked once after the loop: none of the runs may have reported anything, since repairs are
  // silent.
  EXPECT_TRUE(messages.log.empty());
}

TEST_F(ConfigFileTest, WriteReplacesAnOlderOrLongerFileWithTheCompleteLayout) {
  // One size below and one above the current 14094 bytes. The longer one shows that no tail of the
  // old file survives the write.
  for (const std::size_t oldSize : {std::size_t{14092}, std::size_t{20000}}) {
    Bytes old = EncodeConfig(SampleStore());
    old.resize(oldSize, 0x55);
    WriteFile(CfgPath(), old);
    // With the usual umask of 022 a newly created file would get 0644, so finding 0640 afterwards
    // shows that the mode was carried over.
    ASSERT_EQ(::chmod(CfgPath().c_str(), 0640), 0);

    const Store s = Sample();
    ASSERT_TRUE(WriteConfig(s, messages));
    const Bytes written = ReadFile(CfgPath());
    EXPECT_EQ(written.size(), 14094u);
    EXPECT_EQ(written, EncodeConfig(s));
    EXPECT_EQ(folder.Names(), std::set<std::string>{"ZOMERAK.CFG"}) << "no new file left behind";
    EXPECT_EQ(fs::status(CfgPath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the replacement keeps the old file's permissions";
  }
  EXPECT_TRUE(messages.log.empty());
}

TEST_F(ConfigFileTest, WriteCreatesAMissingFile) {
  ASSERT_TRUE(WriteConfig(Sample(), messages));
  EXPECT_EQ(ReadFile(CfgPath()), EncodeConfig(SampleStore()));
  EXPECT_EQ(folder.Names(), std::set<std::string>{"ZOMERAK.CFG"});
}

// A failed write reports the path and the reason and is no success.
void ExpectFailureNotice(const RecordingMessages& messages, const std::string& path,
                         const std::string& reason) {
  // Exactly one entry: a failed write gives a notice but, unlike a failed read, does not end the
  // program. The assertion also guards the index below.
  ASSERT_EQ(messages.log.size(), 1u);
  const RecordedMessage& m = messages.log[0];
  EXPECT_EQ(m.kind, RecordedMessage::Notice);
  EXPECT_EQ(m.title, "Zomerak Error");
  EXPECT_EQ(m.icon, MessageIcon::Warning);
  EXPECT_NE(m.text.find(path), std::string::npos) << m.text;
  EXPECT_NE(m.text.find(reason), std::string::npos) << m.text;
}

// The failures below happen for root as well as for anyone else (tests run
// as root, for whom permissions alone stop nothing).
TEST_F(ConfigFileTest, WriteIntoAMissingFolderFailsAndSaysWhy) {
  store.AppFolder = (folder.path() / "no such folder").string();
  EXPECT_FALSE(WriteConfig(store, messages));
  ExpectFailureNotice(messages, ConfigPath(store), "No such file or directory");
  // The missing folder must not be created on the way, so the scratch folder stays empty.
  EXPECT_TRUE(folder.Names().empty());
}

TEST_F(ConfigFileTest, WriteWhereTheFolderIsAFileFailsAndLeavesItAlone) {
  const fs::path notAFolder = folder.path() / "plain file";
  WriteFile(notAFolder, {1, 2, 3});
  // The configuration path now runs through a regular file, which the system refuses for root too.
  store.AppFolder = notAFolder.string();
  EXPECT_FALSE(WriteConfig(store, messages));
  ExpectFailureNotice(messages, ConfigPath(store), "Not a directory");
  EXPECT_EQ(ReadFile(notAFolder), (Bytes{1, 2, 3}));
}

// Limits the size of files this process writes, for as long as it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can raise
    // the soft one again without special rights.
    limit.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    // Put back after the limit, so the signal is still ignored while the low limit holds. Both are
    // process-wide and would otherwise affect later tests.
    std::signal(SIGXFSZ, previousHandler_);
  }
  // Has to be checked before relying on the limit; if it was not set, the write would simply
  // succeed and the test would mislead.
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int);
  bool ok_;
};

TEST_F(ConfigFileTest, FaultFixedAWriteThatFailsHalfwayKeepsTheOldFile) {
  // Deleting the file before writing the new one would leave no file at all
  // after a failure, and the next start would end with "not found".
  const Bytes old = EncodeConfig(SampleStore());
  WriteFile(CfgPath(), old);
  Store changed = Sample();
  // The sample has 4 here, so the new bytes differ from the old ones and a write that went through
  // would be noticed.
  changed.LengthDecimals = 8;
  bool written;
  {
    // The complete file needs 14094 bytes, so the write must fail partway. The inner block ends
    // the limit straight after the write, before the checks run.
    FileSizeLimit limit(4096);  // the new file cannot grow past 4 KiB
    ASSERT_TRUE(limit.ok());
    written = WriteConfig(changed, messages);
  }
  EXPECT_FALSE(written);
  ExpectFailureNotice(messages, CfgPath().string(), "File too large");
  EXPECT_EQ(ReadFile(CfgPath()), old) << "the old file's bytes are unchanged";
  EXPECT_EQ(folder.Names(), std::set<std::string>{"ZOMERAK.CFG"}) << "the new file is removed";

  // And the program can still start from it.
  RecordingMessages startMessages;
  // Uses a fresh log, because messages already holds the notice from the failed write.
  ReadConfig(store, startMessages);
  EXPECT_TRUE(startMessages.log.empty());
}

TEST_F(ConfigFileTest, WriteThatCannotReplaceTheOldFileRemovesTheNewOne) {
  // A folder with something in it cannot be replaced by a file.
  fs::create_directory(CfgPath());
  // The file inside serves two ends: it makes the folder impossible to replace, and its content
  // shows afterwards that nothing in it was touched.
  WriteFile(CfgPath() / "inside", {9});
  EXPECT_FALSE(WriteConfig(Sample(), messages));
  ExpectFailureNotice(messages, CfgPath().string(), "Is a directory");
  // The one name left is the folder itself, so nothing the attempt created beside it may remain.
  EXPECT_EQ(folder.Names(), std::set<std::string>{"ZOMERAK.CFG"});
  EXPECT_EQ(ReadFile(CfgPath() / "inside"), Bytes{9});
}

}  // namespace
}  // namespace zomerak
