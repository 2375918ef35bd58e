// ZOMERAK.CFG: one walk over the layout (WalkLayout) serves both encoding
// and decoding, so the layout is written down once. The file is replaced by
// writing a new file beside it, flushing it and renaming it over the old one
// (POSIX rename is atomic), never by deleting the old file first; writers
// take turns under the configuration's lock and merge what another wrote
// since they read the file. The grid companion goes along: read after the
// file, written with it under the same lock.
#include "conversion/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <string_view>

#include "conversion/config_location.h"
#include "conversion/file_system.h"

namespace zomerak {

namespace {

// A map system's numbers in file order, before and after its seven shift
// parameters.
constexpr double MapSystem::*kMapNumbersBeforeShift[] = {
    &MapSystem::scaleFactor,    &MapSystem::falseEasting,     &MapSystem::falseNorthing,
    &MapSystem::originLatitude, &MapSystem::originLongitude,  &MapSystem::lambertLatitude1,
    &MapSystem::lambertLatitude2, &MapSystem::meanRadius,     &MapSystem::rotation,
    &MapSystem::zoneWidth,      &MapSystem::zone0Longitude,   &MapSystem::coneRadius,
    &MapSystem::coneExponent,   &MapSystem::coneOffset,       &MapSystem::sinRotation,
    &MapSystem::cosRotation,    &MapSystem::semiMajorAxis,    &MapSystem::flattening,
};
constexpr double MapSystem::*kMapNumbersAfterShift[] = {
    &MapSystem::eccentricity, &MapSystem::eccentricitySquared, &MapSystem::meridianA0,
    &MapSystem::meridianA2,   &MapSystem::meridianA4,          &MapSystem::meridianA6,
    &MapSystem::meridianA8,   &MapSystem::meridianOrigin,
};

// Walks the file layout in order, handing each field to io. S is Store when
// decoding and const Store when encoding.
template <typename Io, typename S>
void WalkLayout(Io& io, S& store) {
  std::int32_t magic = kCfgMagic;
  io.Int32(magic);
  for (auto& s : store.Spheroids) {
    io.Text(s.name);
    io.Double(s.semiMajorAxis);
    io.Double(s.inverseFlattening);
    for (auto& v : s.toWgs84) io.Double(v);
  }
  for (auto& m : store.MapSystems) {
    io.Text(m.name);
    io.Text(m.icon);
    io.Int16(m.projection);
    io.Int16(m.spheroidIndex);
    io.Int16(m.autoZone);
    io.Int16(m.prepared);
    for (const auto field : kMapNumbersBeforeShift) io.Double(m.*field);
    for (auto& v : m.toWgs84) io.Double(v);
    for (const auto field : kMapNumbersAfterShift) io.Double(m.*field);
  }
  io.Int16(store.FromSystemIndex);
  io.Int16(store.ToSystemIndex);
  io.Int16(store.LengthDecimals);
  io.Int16(store.SecondsDecimals);
  io.Folder(store.InputFolder);
  io.Folder(store.OutputFolder);
  for (auto& entry : store.UkooaHeaderTable) io.Text(entry);
  io.OptionalInt16(store.FootDefinition);
}

class Encoder {
 public:
  explicit Encoder(std::vector<std::uint8_t>& out) : out_(out) {}
  void Int16(std::int16_t v) { Unsigned(static_cast<std::uint16_t>(v), 2); }
  void OptionalInt16(std::int16_t v) { Int16(v); }
  void Int32(std::int32_t v) { Unsigned(static_cast<std::uint32_t>(v), 4); }
  void Double(double v) { Unsigned(std::bit_cast<std::uint64_t>(v), 8); }
  template <std::size_t N>
  void Text(const FixedText<N>& t) {
    for (char c : t) out_.push_back(static_cast<std::uint8_t>(c));
  }
  void Folder(const std::string& folder) {
    for (std::size_t i = 0; i < kCfgFolderWidth; ++i) {
      out_.push_back(static_cast<std::uint8_t>(i < folder.size() ? folder[i] : ' '));
    }
  }

 private:
  void Unsigned(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t>& out_;
};

// Reads fields from bytes already checked to hold everything up to the
// UKOOA table, and the foot field either whole or not at all.
class Decoder {
 public:
  explicit Decoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  void Int16(std::int16_t& v) { v = static_cast<std::int16_t>(Unsigned(2)); }
  void OptionalInt16(std::int16_t& v) {
    if (at_ == bytes_.size()) {
      v = 0;
    } else {
      Int16(v);
    }
  }
  void Int32(std::int32_t& v) { v = static_cast<std::int32_t>(Unsigned(4)); }
  void Double(double& v) { v = std::bit_cast<double>(Unsigned(8)); }
  template <std::size_t N>
  void Text(FixedText<N>& t) {
    for (char& c : t) c = static_cast<char>(bytes_[at_++]);
  }
  void Folder(std::string& folder) {
    std::string_view raw(reinterpret_cast<const char*>(bytes_.data() + at_), kCfgFolderWidth);
    at_ += kCfgFolderWidth;
    const std::size_t first = raw.find_first_not_of(' ');
    folder = first == std::string_view::npos
                 ? std::string()
                 : std::string(raw.substr(first, raw.find_last_not_of(' ') - first + 1));
  }

 private:
  std::uint64_t Unsigned(int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{bytes_[at_++]} << (8 * i);
    return v;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

[[noreturn]] void EndWith(MessageService& messages, const char* text) {
  messages.Notice(text, kErrorTitle, MessageIcon::Warning);
  messages.End();
  throw ProgramEnded{};
}

// Closes a descriptor when it goes out of scope, unless released.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; the result of close (0, or -1 with errno).
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void ReportWriteFailure(MessageService& messages, const std::string& path, const char* step,
                        int error) {
  const std::string text =
      std::string("Zomerak configuration file\r") + path + "\rnot saved: cannot " + step + ".\r" +
      SystemReason(error) + "\rThe file as it was before is left unchanged.";
  messages.Notice(text, kErrorTitle, MessageIcon::Warning);
}

// Makes a rename in folder durable; a failure here loses nothing already
// written, so it is not reported.
void FlushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

constexpr mode_t kNewFileMode = 0644;

}  // namespace

std::vector<std::uint8_t> EncodeConfig(const Store& store) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kCfgSize);
  Encoder encoder(bytes);
  WalkLayout(encoder, store);
  return bytes;
}

CfgDecode DecodeConfig(std::span<const std::uint8_t> bytes, Store& store) {
  if (bytes.size() < kCfgSizeWithoutFoot || bytes.size() == kCfgSizeWithoutFoot + 1) {
    return CfgDecode::Corrupted;
  }
  if (bytes.size() > kCfgSize) bytes = bytes.first(kCfgSize);
  Decoder decoder(bytes);
  std::int32_t magic = 0;
  decoder.Int32(magic);
  if (magic != kCfgMagic) return CfgDecode::Corrupted;
  Decoder fields(bytes);
  WalkLayout(fields, store);
  return CfgDecode::Ok;
}

std::string ConfigPath(const Store& store) {
  return store.ConfigFile.empty() ? JoinPath(store.AppFolder, kCfgFileName) : store.ConfigFile;
}

namespace {

// A companion longer than this is no companion (30 lines of well under 1 KiB).
constexpr std::size_t kCompanionLimit = 1 << 20;

// The whole of a small text file at path; 0, or the errno of the call that
// failed (EFBIG for a file over kCompanionLimit, EISDIR for a folder).
int ReadSmallFile(const std::string& path, std::string& text) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return errno;
  text.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kCompanionLimit) return EFBIG;
  }
}

}  // namespace

std::string GridCompanionOf(const std::string& configPath) {
  return GridCompanionPath(WriteTarget(configPath));
}

std::vector<std::string> LoadGridCompanion(const std::string& configPath, Store& store) {
  const std::string companion = GridCompanionOf(configPath);
  store.Grids = {};
  store.GridsRead.clear();
  store.GridsUnreadable = false;
  std::string text;
  const int error = ReadSmallFile(companion, text);
  if (error == ENOENT) return {};
  if (error != 0) {
    store.GridsUnreadable = true;
    return {"grid file list " + companion + " cannot be read: " + SystemReason(error) +
            "; the spheroid entries convert without their grids, and the file is left as it is"};
  }
  std::vector<std::string> lines;
  store.Grids = ReadGridCompanion(text, store.Spheroids, lines);
  store.GridsRead = std::move(text);
  for (std::string& line : lines) line = "grid file list " + companion + ", " + line;
  return lines;
}

CfgLoad LoadConfig(const std::string& path, Store& store) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {CfgLoadStatus::NotAFile, errno};
  if (!S_ISREG(info.st_mode)) return {CfgLoadStatus::NotAFile, S_ISDIR(info.st_mode) ? EISDIR : 0};

  std::vector<std::uint8_t> bytes(kCfgSize);
  std::size_t got = 0;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return {CfgLoadStatus::Unreadable, errno};
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {CfgLoadStatus::Unreadable, errno};  // the file is closed on the way out
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  if (DecodeConfig(bytes, store) != CfgDecode::Ok) return {CfgLoadStatus::Corrupted, 0};
  store.ConfigRead = std::move(bytes);
  return {CfgLoadStatus::Ok, 0, LoadGridCompanion(path, store)};
}

void ReadConfig(Store& store, MessageService& messages) {
  const CfgLoad load = LoadConfig(ConfigPath(store), store);
  switch (load.status) {
    case CfgLoadStatus::Ok:
      for (const std::string& warning : load.gridWarnings) messages.Notice(warning, "", MessageIcon::Warning);
      return;
    case CfgLoadStatus::NotAFile: EndWith(messages, kCfgNotFound);
    case CfgLoadStatus::Unreadable:
    case CfgLoadStatus::Corrupted: EndWith(messages, kCfgCorrupted);
  }
}

std::string WriteTarget(const std::string& path) {
  namespace fs = std::filesystem;
  constexpr int kMaxLinks = 40;  // as the system allows before ELOOP
  fs::path target(path);
  std::error_code error;
  for (int i = 0; i < kMaxLinks && fs::is_symlink(target, error); ++i) {
    const fs::path next = fs::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.string();
}

namespace {

// A file's new bytes written beside it, flushed and closed, waiting to be
// renamed over it (Commit); removed when dropped uncommitted.
class NewFile {
 public:
  NewFile(std::string target, std::string shownPath) : target_(std::move(target)), shown_(std::move(shownPath)) {}
  ~NewFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Writes bytes to a new file beside the target. False when a step failed
  // and the notice (naming the shown path) was given.
  bool Write(std::string_view bytes, MessageService& messages) {
    std::string newPath = target_ + ".XXXXXX";
    FileDescriptor file(::mkstemp(newPath.data()));
    if (file.get() < 0) {
      ReportWriteFailure(messages, shown_, "create a new file in its folder", errno);
      return false;
    }
    path_ = newPath;
    auto fail = [&](const char* step, int error) {
      if (file.get() >= 0) file.Close();
      ReportWriteFailure(messages, shown_, step, error);
      return false;
    };
    // The replacement keeps the old file's permissions (mkstemp makes 0600).
    struct stat old {};
    ::fchmod(file.get(), ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : kNewFileMode);

    if (!WriteAll(file.get(), bytes)) return fail("write the new file", errno);
    if (::fsync(file.get()) != 0) return fail("flush the new file to disk", errno);
    if (file.Close() != 0) return fail("close the new file", errno);
    return true;
  }

  // Renames the written file over the target. False with the notice given.
  bool Commit(MessageService& messages) {
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
      ReportWriteFailure(messages, shown_, "replace the old file", errno);
      return false;
    }
    path_.clear();
    FlushFolder(FolderPath(FolderAndNameOf(target_).folder));
    return true;
  }

 private:
  std::string target_;
  std::string shown_;
  std::string path_;  // the new file until it is renamed or removed
};

std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool HasGrid(const SpheroidGrids& grids) {
  for (const auto& g : grids) {
    if (g) return true;
  }
  return false;
}

}  // namespace

CfgSave SaveConfig(const Store& store, MessageService& messages, const ConflictResolver& resolve,
                   std::chrono::milliseconds lockWait) {
  const std::string path = ConfigPath(store);
  const std::string target = WriteTarget(path);
  if (!store.ConfigFile.empty()) MakeFolderFor(target);  // a failure shows at the lock
  const ConfigLock lock(target, lockWait);
  CfgSave result{CfgSaveStatus::Failed, lock.lockPath(), {}};
  switch (lock.status()) {
    case ConfigLock::Status::Held: break;
    case ConfigLock::Status::Busy: result.status = CfgSaveStatus::Busy; return result;
    case ConfigLock::Status::Failed:
      ReportWriteFailure(messages, path, "make its lock file beside it", lock.error());
      return result;
  }

  // What the file and its companion hold now, against what the store was
  // read from.
  Store base, theirs;
  bool merge = !store.ConfigRead.empty() && DecodeConfig(store.ConfigRead, base) == CfgDecode::Ok &&
               LoadConfig(target, theirs).status == CfgLoadStatus::Ok &&
               (theirs.ConfigRead != store.ConfigRead || theirs.GridsRead != store.GridsRead);
  if (merge) {
    std::vector<std::string> ignored;  // shown when the store was read
    base.Grids = ReadGridCompanion(store.GridsRead, base.Spheroids, ignored);
  }
  Store merged;
  const Store* written = &store;
  if (merge) {
    ConfigMerge m = MergeConfig(base, store, theirs);
    if (!m.conflicts.empty()) {
      const bool go = resolve(m.conflicts, store, theirs);
      result.conflicts = m.conflicts;
      if (!go) {
        result.status = CfgSaveStatus::Abandoned;
        return result;
      }
      for (const MergeConflict& c : m.conflicts) {
        if (c.keepOurs) KeepOurs(m.merged, store, c);
      }
    }
    merged = std::move(m.merged);
    written = &merged;
  }

  const std::string companionPath = GridCompanionOf(target);
  const std::string companionTarget = WriteTarget(companionPath);
  const bool hasGrids = HasGrid(written->Grids);
  // A companion that could not be read is neither replaced nor removed.
  const bool keepCompanion = store.GridsUnreadable;
  NewFile config(target, path);
  NewFile companion(companionTarget, companionPath);
  if (!config.Write(AsText(EncodeConfig(*written)), messages)) return result;
  if (!keepCompanion && hasGrids &&
      !companion.Write(GridCompanionText(written->Grids, written->Spheroids), messages)) {
    return result;
  }
  if (!config.Commit(messages)) return result;
  if (!keepCompanion) {
    if (hasGrids) {
      if (!companion.Commit(messages)) return result;
    } else if (::unlink(companionTarget.c_str()) != 0 && errno != ENOENT) {
      ReportWriteFailure(messages, companionPath, "remove it (no spheroid entry has a grid)", errno);
      return result;
    }
  }
  result.status = CfgSaveStatus::Saved;
  return result;
}

namespace {

// An entry's name as the question shows it, quoted, blanks trimmed.
std::string QuotedName(const Store& store, const MergeConflict& c) {
  const auto i = static_cast<std::size_t>(c.index - 1);
  std::string quoted(1, '"');
  quoted += c.kind == ConfigEntryKind::Spheroid ? TrimmedText(store.Spheroids[i].name)
                                                : TrimmedText(store.MapSystems[i].name);
  quoted += '"';
  return quoted;
}

}  // namespace

std::string ConflictQuestion(const MergeConflict& conflict, const Store& ours, const Store& theirs) {
  const std::string label = EntryLabel(conflict.kind, conflict.index);
  std::string text = label;
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text + " was changed in " + kCfgFileName +
         " by another program while Zomerak was open, and it was changed here too.\r\r"
         "Yes: keep mine, " + QuotedName(ours, conflict) + ".\r"
         "No: keep the file's, " + QuotedName(theirs, conflict) + ".";
}

std::string BusyQuestion(const std::string& path) {
  return std::string("Zomerak configuration file\r") + path +
         "\ris being written by another program.\r\r"
         "Wait for it again? No leaves the file as that program writes it, without the changes made here.";
}

bool WriteConfig(const Store& store, MessageService& messages, std::chrono::milliseconds lockWait) {
  const ConflictResolver ask = [&messages](std::vector<MergeConflict>& conflicts, const Store& ours,
                                           const Store& theirs) {
    for (MergeConflict& c : conflicts) {
      c.keepOurs = messages.Question(ConflictQuestion(c, ours, theirs), "", MessageIcon::Warning) == Answer::Yes;
    }
    return true;
  };
  for (;;) {
    const CfgSave save = SaveConfig(store, messages, ask, lockWait);
    if (save.status != CfgSaveStatus::Busy) return save.status == CfgSaveStatus::Saved;
    if (messages.Question(BusyQuestion(ConfigPath(store)), kErrorTitle, MessageIcon::Warning) != Answer::Yes) {
      return false;
    }
  }
}

}  // namespace zomerak
