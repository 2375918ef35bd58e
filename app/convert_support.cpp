// zomerak-convert: the stderr message service, the configuration loading and
// the argument helpers its commands share.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/convert_command.h"
#include "conversion/config_file.h"
#include "conversion/settings.h"

namespace zomerak::convert {
namespace {

// Writes "zomerak-convert: " + prefix + text to stderr, a line per line of
// text (CR, LF and CR LF all break a line; blank lines are kept).
void WriteLines(std::string_view prefix, std::string_view text) {
  std::string out = kToolName;
  out += ": ";
  out += prefix;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\n  ";
    } else {
      out += c;
    }
  }
  out += '\n';
  std::fputs(DisplayText(out).c_str(), stderr);
}

// The text up to its first blank line (CR CR, LF LF or CR LF CR LF).
std::string_view FirstParagraph(std::string_view text) {
  for (std::string_view gap : {"\r\n\r\n", "\r\r", "\n\n"}) {
    const std::size_t at = text.find(gap);
    if (at != std::string_view::npos) text = text.substr(0, at);
  }
  return text;
}

// The folder of the running executable, without a trailing separator.
std::string ExecutableFolder() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
    throw ToolError{kExitConfig, "cannot find the folder of the executable (/proc/self/exe)"};
  }
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The whole file, or a ToolError naming path.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    const int error = errno;
    if (error == ENOENT) {
      throw ToolError{kExitConfig, "configuration file " + path + " not found"};
    }
    throw ToolError{kExitConfig,
                    "cannot read configuration file " + path + ": " + std::strerror(error)};
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  std::size_t n;
  // A configuration file is 14094 bytes; reading stops well after that.
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= kCfgSize) {
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) {
    throw ToolError{kExitConfig,
                    "cannot read configuration file " + path + ": " + std::strerror(error)};
  }
  return bytes;
}

}  // namespace

void StderrMessages::Notice(std::string_view text, std::string_view title, MessageIcon icon) {
  std::string prefix;
  if (icon == MessageIcon::Warning) prefix = "warning: ";
  if (icon == MessageIcon::Error) prefix = "error: ";
  if (!title.empty()) {
    prefix += title;
    prefix += ": ";
  }
  WriteLines(prefix, text);
}

Answer StderrMessages::Question(std::string_view text, std::string_view, MessageIcon) {
  WriteLines("warning: ", FirstParagraph(text));
  return answer_;
}

void StderrMessages::End() {
  std::fflush(stderr);
  std::exit(kExitFailed);
}

std::string ToolContext::ConfigPath() const {
  if (!options_.configPath.empty()) return options_.configPath;
  return ExecutableFolder() + "/" + kCfgFileName;
}

Store& ToolContext::LoadStore() {
  if (store_) return *store_;
  const std::string path = ConfigPath();
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  Store store;
  if (DecodeConfig(bytes, store) != CfgDecode::Ok) {
    throw ToolError{kExitConfig, "configuration file " + path +
                                     " is corrupted (not a complete Zomerak configuration file)"};
  }
  const std::size_t slash = path.rfind('/');
  store.AppFolder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  // As at start-up: the foot, the repaired settings, then the patterns.
  SetFootUnit(store);
  RepairSettings(store);
  if (options_.lengthDecimals) store.LengthDecimals = *options_.lengthDecimals;
  if (options_.secondsDecimals) store.SecondsDecimals = *options_.secondsDecimals;
  SetPrecisionFormats(store);
  store.InputFolder.clear();
  store.OutputFolder.clear();
  store_ = std::move(store);
  return *store_;
}

int ParseInteger(std::string_view option, std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    throw ToolError{kExitUsage, std::string(option) + ": \"" + std::string(text) +
                                    "\" is not a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high)};
  }
  return value;
}

std::string CheckedNumberText(std::string_view option, std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  // from_chars also takes "inf" and "nan", which are no numbers here.
  const bool startsLikeNumber =
      !digits.empty() && (std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.');
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::general);
  if (!startsLikeNumber || error == std::errc::invalid_argument ||
      end != digits.data() + digits.size()) {
    throw ToolError{kExitUsage,
                    std::string(option) + ": \"" + std::string(text) + "\" is not a number"};
  }
  if (error == std::errc::result_out_of_range) {
    throw ToolError{kExitUsage, std::string(option) + ": \"" + std::string(text) +
                                    "\" is outside the range of numbers"};
  }
  return std::string(text);
}

bool WantsHelp(std::span<const std::string> arguments) {
  for (const std::string& a : arguments) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

std::string DisplayText(std::string_view latin1) {
  std::size_t n = latin1.size();
  while (n > 0 && latin1[n - 1] == ' ') --n;
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(latin1[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace zomerak::convert
