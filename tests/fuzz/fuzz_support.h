// What the fuzz targets share: the shipped configuration loaded once, a
// message service that answers and records without a display, a failure
// report that stops the fuzzer with the property that broke, and the shape
// every writer gives its output lines.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/config_file.h"
#include "conversion/file_types.h"
#include "conversion/settings.h"
#include "conversion/store.h"
#include "core/message_service.h"
#include "core/records.h"

namespace zomerak::fuzz {

// The longest input (bytes) the text targets try; longer ones say nothing
// new about a line and only slow the search.
inline constexpr std::size_t kMaxTextInput = 4096;

// Stops the run with the broken property and the text it was seen in; the
// fuzzer keeps the input that led here.
[[noreturn]] inline void Fail(std::string_view property, std::string_view detail = {}) {
  std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(property.size()), property.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "in: \"");
    for (const char c : detail) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u >= 32 && u < 127 && c != '"' && c != '\\') {
        std::fputc(c, stderr);
      } else {
        std::fprintf(stderr, "\\x%02x", u);
      }
    }
    std::fprintf(stderr, "\"\n");
  }
  std::abort();
}

inline void Require(bool holds, std::string_view property, std::string_view detail = {}) {
  if (!holds) Fail(property, detail);
}

// The next line of rest as the engine cuts the input (CR LF, LF or CR end a
// line), without its end; taken off rest. rest must not be empty.
inline std::string_view NextRawLine(std::string_view& rest) {
  const std::size_t end = rest.find_first_of("\r\n");
  const std::string_view raw = rest.substr(0, end);
  if (end == std::string_view::npos) {
    rest = {};
  } else {
    const bool cr = rest[end] == '\r';
    rest.remove_prefix(end + 1);
    if (cr && !rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
  }
  return raw;
}

// Answers every question with Yes (go on; a new UKOOA header when asked)
// and returns from End, so that the routine that ends the program throws
// ProgramEnded instead.
class QuietMessages final : public MessageService {
 public:
  void Notice(std::string_view, std::string_view, MessageIcon) override { ++notices; }
  Answer Question(std::string_view, std::string_view, MessageIcon) override {
    ++questions;
    return answer;
  }
  void End() override { ended = true; }
  Answer answer = Answer::Yes;
  int notices = 0;
  int questions = 0;
  bool ended = false;
};

// The store of the shipped ZOMERAK.CFG (built from data/definitions.txt),
// repaired and with its patterns built as at start-up; read once per process.
inline const Store& ShippedStore() {
  static const Store store = [] {
    Store s;
    std::string path = ZOMERAK_SHIPPED_CONFIG;
    s.AppFolder = path.substr(0, path.rfind('/'));
    QuietMessages messages;
    try {
      ReadConfig(s, messages);
    } catch (const ProgramEnded&) {
      Fail("the shipped configuration loads", path);
    }
    RepairSettings(s);
    SetFootUnit(s);
    SetPrecisionFormats(s);
    return s;
  }();
  return store;
}

// Draws how a data-file conversion is set up, after the file types: both
// field masks, the FROM and TO systems, the input and output unit factors
// and the height convention.
inline void DrawConversion(FuzzedDataProvider& in, Store& store) {
  store.InputFieldMask = in.ConsumeIntegralInRange<std::uint16_t>(0, 63);
  store.OutputFieldMask = in.ConsumeIntegralInRange<std::uint16_t>(0, 63);
  store.FromSystemIndex = static_cast<std::int16_t>(in.ConsumeIntegralInRange<int>(1, kTableSize));
  store.ToSystemIndex = static_cast<std::int16_t>(in.ConsumeIntegralInRange<int>(1, kTableSize));
  store.MetresPerUnit = UnitFactor(store, in.ConsumeIntegralInRange<std::int16_t>(0, 3));
  store.UnitsPerMetre = 1 / UnitFactor(store, in.ConsumeIntegralInRange<std::int16_t>(0, 3));
  store.GeoidalHeights = in.ConsumeBool() ? kTrue16 : kFalse16;
}

inline bool AllFinite(const PointRecord& p) {
  return std::isfinite(p.east) && std::isfinite(p.north) && std::isfinite(p.height) &&
         std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::isfinite(p.x) &&
         std::isfinite(p.y) && std::isfinite(p.z);
}

inline std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A number as the writers show it: blanks around an optional "-", digits
// and at most one ".", with at least one digit; or nothing at all (a value
// that could not be shown leaves its field blank). asterisks allows a field
// of "*" only (a UKOOA number too wide for its columns).
// A field that cannot show its value is all asterisks (its point counted
// as failed), never a number cut to another valid-looking one.
inline bool ShownNumber(std::string_view field, bool asterisks = true) {
  const std::string_view t = Trimmed(field);
  if (t.empty()) return true;
  if (asterisks && t.find_first_not_of('*') == std::string_view::npos) return true;
  std::size_t i = 0;
  if (t[0] == '-') ++i;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digit = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

inline bool HasNanOrInf(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

inline std::string_view Cols(std::string_view line, std::size_t first, std::size_t width) {
  if (first == 0 || first > line.size()) return {};
  return line.substr(first - 1, width);
}

// What a writer line may be checked against beyond its shape; unknown
// fields are left empty (the whole-file target cannot see the run state).
struct WriterContext {
  std::int16_t inputType = kTextFile;
  std::uint16_t outputMask = 0;
  const std::string* pointName = nullptr;
  const std::string* restOfLine = nullptr;
  std::string_view rawLine;  // the input line, for UKOOA-to-UKOOA records
  bool rawKnown = false;
};

// Degrees, minutes, seconds and a hemisphere letter as FormatDms writes
// them in fixed columns: blanks, digits and a point only.
inline bool ShownDms(std::string_view field) {
  return field.find_first_not_of(" 0123456789.") == std::string_view::npos;
}

// Checks a line built by the writer of outputType.
inline void CheckWriterLine(std::int16_t outputType, std::string_view line, const WriterContext& c) {
  switch (outputType) {
    case kPointsFile: {
      Require(line.size() >= 38, "points line: at least the three numbers and their separators", line);
      Require(line.substr(11, 2) == ", " && line.substr(25, 2) == ", " && line.substr(36, 2) == ", ",
              "points line: \", \" after columns 11, 25 and 36", line);
      Require(ShownNumber(line.substr(0, 11)) && ShownNumber(line.substr(13, 12)) && ShownNumber(line.substr(27, 9)),
              "points line: easting, northing, height are numbers", line);
      const std::string_view code = line.substr(38);
      if (c.inputType == kPointsFile) {
        if (c.restOfLine != nullptr) Require(code == *c.restOfLine, "points line: the code comes through unchanged", line);
      } else {
        Require(code == "0", "points line from another format: code 0", line);
      }
      break;
    }
    case kCoastFile: {
      Require(line.size() == 30, "coast line: 30 characters", line);
      Require(line[0] == ' ' && line[13] == ' ', "coast line: blanks in columns 1 and 14", line);
      Require(ShownNumber(line.substr(1, 12)) && ShownNumber(line.substr(14, 12)),
              "coast line: easting and northing are numbers", line);
      const std::string_view pen = Trimmed(line.substr(26, 4));
      Require(pen == "-2" || pen == "-1" || pen == "0" || pen == "1" || pen == "2",
              "coast line: pen code -2..2", line);
      break;
    }
    case kUkooaFile: {
      Require(line.size() == 80, "UKOOA record: 80 characters", line);
      Require(line[34] == 'N' || line[34] == 'S', "UKOOA record: N or S in column 35", line);
      Require(line[45] == 'E' || line[45] == 'W', "UKOOA record: E or W in column 46", line);
      Require(ShownDms(Cols(line, 26, 9)) && ShownDms(Cols(line, 36, 10)),
              "UKOOA record: latitude and longitude are degrees, minutes, seconds", line);
      Require(ShownNumber(Cols(line, 47, 9), true) && ShownNumber(Cols(line, 56, 9), true) &&
                  ShownNumber(Cols(line, 65, 6), true),
              "UKOOA record: easting, northing, height are numbers or asterisks", line);
      if (c.inputType == kUkooaFile) {
        if (c.rawKnown) {
          std::string kept(c.rawLine.substr(0, 80));
          kept.resize(80, ' ');
          Require(line.substr(0, 25) == std::string_view(kept).substr(0, 25) &&
                      line.substr(70) == std::string_view(kept).substr(70),
                  "UKOOA record from UKOOA: columns 1-25 and 71-80 kept", line);
        }
      } else {
        Require(line[0] == 'S' && Cols(line, 17, 2) == "11", "UKOOA record from another format: S and 11", line);
        Require(Cols(line, 74, 6).find_first_not_of("0123456789") == std::string_view::npos,
                "UKOOA record from another format: the time in digits", line);
      }
      break;
    }
    case kFieldFile: {
      Require(line.size() == 57, "field record: 57 characters", line);
      Require(line.substr(0, 3) == " 2 ", "field record: starts with \" 2 \"", line);
      if (c.pointName != nullptr) {
        std::string name = c.pointName->substr(0, 20);
        name.resize(20, ' ');
        Require(line.substr(3, 20) == name, "field record: the point name in columns 4-23", line);
      }
      Require(ShownNumber(line.substr(23, 12)) && ShownNumber(line.substr(35, 13)) && ShownNumber(line.substr(48, 9)),
              "field record: easting, northing, height are numbers", line);
      break;
    }
    case kXyzPointsFile: {
      Require(line.size() == 35, "XYZ line: 35 characters", line);
      Require(line[12] == ' ' && line[25] == ' ', "XYZ line: blanks in columns 13 and 26", line);
      Require(ShownNumber(line.substr(0, 12)) && ShownNumber(line.substr(13, 12)) && ShownNumber(line.substr(26, 9)),
              "XYZ line: easting, northing, height are numbers", line);
      break;
    }
    default: {
      // Text data line: the name first, the carried text last, numbers
      // separated by ", " between them.
      std::string_view middle = line;
      if ((c.outputMask & 1) != 0 && c.pointName != nullptr) {
        std::string_view name = *c.pointName;
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        Require(middle.substr(0, name.size()) == name, "text line: starts with the point name", line);
        middle.remove_prefix(name.size());
      }
      if ((c.outputMask & 32) != 0 && c.restOfLine != nullptr) {
        const std::string_view rest = *c.restOfLine;
        Require(middle.size() >= rest.size() && middle.substr(middle.size() - rest.size()) == rest,
                "text line: ends with the carried text", line);
        middle.remove_suffix(rest.size());
      }
      if (c.pointName != nullptr && c.restOfLine != nullptr) {
        Require(middle.find_first_not_of("0123456789.-, *") == std::string_view::npos,
                "text line: only numbers between the name and the carried text", line);
        int expected = 0;
        if ((c.outputMask & 2) != 0) expected += 2;
        if ((c.outputMask & 4) != 0) expected += 2;
        if ((c.outputMask & 8) != 0) expected += 3;
        if ((c.outputMask & 16) != 0) expected += 1;
        int numbers = 0;
        std::string_view rest = middle;
        while (!rest.empty()) {
          const std::size_t comma = rest.find(',');
          const std::string_view field = rest.substr(0, comma);
          Require(ShownNumber(field), "text line: every field between the separators is a number", line);
          if (!Trimmed(field).empty()) ++numbers;
          if (comma == std::string_view::npos) break;
          rest.remove_prefix(comma + 1);
        }
        Require(numbers <= expected, "text line: no more numbers than the mask asks for", line);
      } else {
        Require(!HasNanOrInf(middle) || (c.outputMask & 33) != 0, "text line: no nan or inf", line);
      }
      break;
    }
  }
}

}  // namespace zomerak::fuzz
