// How zomerak-convert finds the map system that --from or --to names,
// ResolveMapSystem, on the shipped table with some names replaced by
// arbitrary ISO 8859-1 text (copies of other names among them, so that whole
// names and parts clash), for an arbitrary text or a piece of one name.
//
// Properties: the answer is an entry 1..30 or a usage error (status 2),
// nothing else escapes; a text of digits alone is that index when it lies
// in 1..30 and an error otherwise, and a signed one is always an error; a
// name that resolves holds the text, case aside, and is its only whole match
// or, without a whole match, the only name that holds it; a refused name
// has no such single match, and when several names hold it the message
// lists every one of them by index; the answer does not depend on the case
// of ASCII letters in the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "app/convert_command.h"
#include "fuzz_support.h"

namespace zomerak::fuzz {
namespace {

using convert::ToolError;

// ISO 8859-1 to UTF-8, trailing blanks removed, control characters (C0, DEL,
// C1) as \xNN: how a stored name is shown, and so what a name part matches.
std::string ShownName(const FixedText<36>& name) {
  std::string out;
  for (const char c : TrimmedText(name)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else if (u < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::string AsciiLower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string AsciiUpper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

bool Digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The entry the text names, or 0 for a usage error.
int Resolve(const std::string& text, const Store& store, std::string& message) {
  try {
    const int index = convert::ResolveMapSystem("--from", text, store);
    Require(index >= 1 && index <= kTableSize, "a resolved system is an entry 1..30", text);
    return index;
  } catch (const ToolError& e) {
    Require(e.exitCode == convert::kExitUsage, "a name that resolves to nothing is a usage error", text);
    Require(e.message.starts_with("--from"), "the message names the option", e.message);
    message = e.message;
    return 0;
  } catch (...) {
    Fail("nothing but a usage error escapes", text);
  }
}

void Check(const std::string& text, const Store& store) {
  std::string message;
  const int index = Resolve(text, store, message);

  const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
  if (Digits(text) || (sign && Digits(std::string_view(text).substr(1)))) {
    const std::string_view digits = std::string_view(text).substr(sign ? 1 : 0);
    const std::size_t significant = digits.find_first_not_of('0');
    const bool inRange = !sign && significant != std::string_view::npos && digits.size() - significant <= 2 &&
                         std::stoi(std::string(digits)) <= kTableSize;
    Require(inRange ? index == std::stoi(std::string(digits)) : index == 0,
            "digits name the index 1..30 they spell, nothing else", text);
    return;
  }

  const std::string wanted = AsciiLower(text);
  std::vector<int> whole, holding;
  for (int i = 1; i <= kTableSize; ++i) {
    const std::string name = AsciiLower(ShownName(store.MapSystems[static_cast<std::size_t>(i - 1)].name));
    if (name == wanted) whole.push_back(i);
    if (name.find(wanted) != std::string::npos) holding.push_back(i);
  }
  const bool special = wanted.starts_with("epsg:") || wanted.find_first_not_of(" \t") == std::string::npos;
  const bool single = whole.size() == 1 || (whole.empty() && holding.size() == 1);
  if (index != 0) {
    Require(!special, "a blank text or EPSG:CODE is no name part", text);
    Require(single, "a name resolves only when it is the one match", text);
    Require(whole.size() == 1 ? whole[0] == index : holding[0] == index, "the one match is the answer", text);
  } else {
    Require(special || !single, "a name with one match resolves", text);
    if (!special && holding.size() > 1) {
      for (const int i : whole.empty() ? holding : whole) {
        Require(message.find("\n  " + std::to_string(i) + "  ") != std::string::npos,
                "an ambiguous name lists every entry it matches", message);
      }
    }
  }

  std::string ignored;
  Require(Resolve(AsciiUpper(text), store, ignored) == index, "the case of ASCII letters does not matter", text);
}

}  // namespace
}  // namespace zomerak::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zomerak;
  using namespace zomerak::fuzz;
  if (size > kMaxTextInput) return 0;
  FuzzedDataProvider in(data, size);
  Store store = ShippedStore();
  const int replaced = in.ConsumeIntegralInRange<int>(0, 6);
  for (int k = 0; k < replaced; ++k) {
    MapSystem& m = store.MapSystems[in.ConsumeIntegralInRange<std::size_t>(0, kTableSize - 1)];
    if (in.ConsumeBool()) {
      // Another entry's name, perhaps with more after it.
      const MapSystem& other = store.MapSystems[in.ConsumeIntegralInRange<std::size_t>(0, kTableSize - 1)];
      SetText(m.name, TrimmedText(other.name) + in.ConsumeRandomLengthString(8));
    } else {
      SetText(m.name, in.ConsumeRandomLengthString(36));
    }
  }
  std::string text;
  if (in.ConsumeBool()) {
    // A piece of one shown name, its letters' case changed here and there.
    const std::string name =
        ShownName(store.MapSystems[in.ConsumeIntegralInRange<std::size_t>(0, kTableSize - 1)].name);
    const std::size_t start = in.ConsumeIntegralInRange<std::size_t>(0, name.size());
    text = name.substr(start, in.ConsumeIntegralInRange<std::size_t>(0, name.size() - start));
    for (char& c : text) {
      if (in.ConsumeBool()) c = AsciiUpper(std::string(1, c))[0];
    }
  } else {
    text = in.ConsumeRemainingBytesAsString();
  }
  Check(text, store);
  return 0;
}
