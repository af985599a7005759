// File content: the 16-byte header line, then filtered styled output of at
// most `byteLimit` bytes that always ends with a restored-output bar. There
// is no length field or checksum: a file that is no regular file, has a
// wrong header, is oversized or holds what a save never writes is moved
// aside when it is read, and left there for a person to look at.
#include "OrvaneApp/session/ScrollbackStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "OrvaneApp/base/TerminalSnapshot.h"
#include "platform/foundation/CryptoLibrary.h"
#include "platform/foundation/FileAside.h"
#include "platform/foundation/IcuI18nLibrary.h"

namespace orvane {

namespace {

namespace fs = std::filesystem;
using Range = std::pair<size_t, size_t>;  // [begin, end) of one line without its LF

constexpr std::string_view kRuleGlyphs = "\xE2\x94\x80\xE2\x94\x80";  // two U+2500
constexpr std::string_view kLabel = " \xE2\x86\x91 Restored output \xC2\xB7 saved ";
constexpr std::string_view kReplayEnd = "\x1b]8;;\x1b\\\x1b[0m\r\n";

// None without the crypto library: every save then writes.
std::optional<std::array<unsigned char, 32>> sha256(std::string_view bytes) {
  const platform::CryptoLibrary* crypto = platform::cryptoLibrary();
  if (crypto == nullptr) return std::nullopt;
  std::array<unsigned char, 32> digest{};
  unsigned int length = 0;
  if (crypto->digest(bytes.data(), bytes.size(), digest.data(), &length, crypto->sha256(), nullptr) != 1) {
    return std::nullopt;
  }
  return digest;
}

bool isSpace(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// White space (tab and the Unicode space separators) off both ends.
std::string_view trimmed(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t begin = 0, end = static_cast<int32_t>(text.size());
  while (begin < end) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(bytes, next, end, c);
    if (!isSpace(c)) break;
    begin = next;
  }
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(bytes, begin, previous, c);
    if (!isSpace(c)) break;
    end = previous;
  }
  return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

// A line as it reads on screen, for judging it: escape sequences removed,
// invalid UTF-8 replaced, white space trimmed.
std::string plain(std::string_view line) {
  std::string text;
  if (line.find('\x1b') == std::string_view::npos) {
    text = line;
  } else {
    for (size_t i = 0; i < line.size();) {
      if (line[i] != '\x1b') {
        text.push_back(line[i++]);
        continue;
      }
      if (i + 1 == line.size()) break;
      if (line[i + 1] == '[') {
        size_t j = i + 2;
        while (j < line.size() && !(line[j] >= 0x40 && line[j] <= 0x7E)) ++j;
        i = j + 1;
      } else if (line[i + 1] == ']') {
        size_t j = i + 2;
        while (j < line.size() && line[j] != '\x07' &&
               !(line[j] == '\x1b' && j + 1 < line.size() && line[j + 1] == '\\'))
          ++j;
        i = j < line.size() && line[j] == '\x1b' ? j + 2 : j + 1;
      } else {
        i += 1;  // an ESC before any other byte goes alone
      }
    }
  }
  return std::string(trimmed(TerminalSnapshot::validUTF8(text)));
}

// The ranges of the last `count` lines that show something, newest first.
std::vector<Range> lastLines(std::string_view bytes, size_t count) {
  std::vector<Range> lines;
  size_t end = bytes.size();
  while (lines.size() < count) {
    const size_t lf = end == 0 ? std::string_view::npos : bytes.rfind('\n', end - 1);
    const size_t begin = lf == std::string_view::npos ? 0 : lf + 1;
    if (!plain(bytes.substr(begin, end - begin)).empty()) lines.emplace_back(begin, end);
    if (begin == 0) break;
    end = begin - 1;
  }
  return lines;
}

bool isBar(const std::string& text) {
  if (!text.starts_with(kRuleGlyphs) || !text.ends_with(kRuleGlyphs) ||
      TerminalSession::characterCount(text) <= 4)
    return false;
  const std::string_view inner =
      std::string_view(text).substr(kRuleGlyphs.size(), text.size() - 2 * kRuleGlyphs.size());
  return trimmed(inner).starts_with(kLabel.substr(1));
}

std::string formattedDate(ScrollbackStore::Clock::time_point at) {
  const platform::IcuI18nLibrary* icu = platform::icuI18nLibrary();
  if (icu == nullptr) return "";
  // The user's locale and time zone, as the process has them.
  static UDateFormat* const format = [icu] {
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* opened = icu->dateOpen(UDAT_SHORT, UDAT_MEDIUM, nullptr, nullptr, -1, nullptr, -1, &status);
    if (U_SUCCESS(status)) return opened;
    if (opened != nullptr) icu->dateClose(opened);
    return static_cast<UDateFormat*>(nullptr);
  }();
  if (format == nullptr) return "";
  const auto millis = std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
  std::array<UChar, 128> text{};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = icu->dateFormat(format, millis, text.data(), int32_t(text.size()), nullptr, &status);
  if (U_FAILURE(status) || length <= 0) return "";
  std::string out;
  icu::UnicodeString(text.data(), length).toUTF8String(out);
  return out;
}

// The folder and every missing parent, each private from the start.
bool makeFolders(const fs::path& folder) {
  fs::path prefix;
  for (const auto& part : folder) {
    prefix /= part;
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

fs::path ScrollbackStore::file(const SessionUUID& terminal) const {
  return directory_ / (terminal.lowercase() + ".output");
}

std::string ScrollbackStore::bar(Clock::time_point saved) {
  std::string out = "\x1b]8;;\x1b\\\x1b[0m\n";
  out += kRuleGlyphs;
  out += " \x1b[1;7m";
  out += kLabel;
  out += formattedDate(saved);
  out += " \x1b[0m ";
  out += kRuleGlyphs;
  out += '\n';
  return out;
}

std::string ScrollbackStore::withoutBlankEnd(std::string_view bytes) {
  const auto last = lastLines(bytes, 1);
  if (last.empty()) return "";
  std::string out(bytes.substr(0, last[0].second));
  out.push_back('\n');
  return out;
}

std::string ScrollbackStore::newest(std::string_view bytes, size_t limit) {
  if (bytes.size() <= limit) return std::string(bytes);
  const std::string_view tail = bytes.substr(bytes.size() - limit);
  if (bytes[bytes.size() - limit - 1] == '\n') return std::string(tail);
  const size_t lf = tail.find('\n');
  return lf == std::string_view::npos ? std::string() : std::string(tail.substr(lf + 1));
}

std::optional<std::string> ScrollbackStore::endingAtBar(std::string_view bytes) {
  for (const auto& [begin, end] : lastLines(bytes, 2)) {
    if (!isBar(plain(bytes.substr(begin, end - begin)))) continue;
    std::string out(bytes.substr(0, end));
    out.push_back('\n');
    return out;
  }
  return std::nullopt;
}

std::string ScrollbackStore::display(std::string_view bytes) {
  const std::string body = withoutBlankEnd(bytes);
  std::string out;
  out.reserve(body.size() + body.size() / 40 + 32);
  for (char c : body) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  out += kReplayEnd;
  return out;
}

bool ScrollbackStore::save(std::string_view history, const SessionUUID& terminal, Clock::time_point at,
                           bool unchanged) {
  const auto digest = sha256(history);
  const fs::path path = file(terminal);
  std::error_code error;
  const bool exists = fs::exists(path, error);
  if (exists) {
    if (auto known = written_.find(terminal); known != written_.end() && known->second == digest) return true;
    if (unchanged) {
      remember(terminal, digest);
      return true;
    }
  }
  const std::string closing = bar(at);
  const std::string body = withoutBlankEnd(TerminalSnapshot::safe(history, true));
  const std::string recent = newest(body, byteLimit - closing.size());
  if (recent.empty()) {
    remove(terminal);
    return true;
  }
  std::string content;
  if (auto ending = endingAtBar(recent)) {
    if (exists) {
      remember(terminal, digest);
      return true;
    }
    content = std::move(*ending);
  } else {
    content = recent + closing;
  }
  if (!write(path, std::string(header) + content)) return false;
  remember(terminal, digest);
  return true;
}

void ScrollbackStore::remember(const SessionUUID& terminal,
                               const std::optional<std::array<unsigned char, 32>>& digest) {
  if (digest) {
    written_[terminal] = *digest;
  } else {
    written_.erase(terminal);
  }
}

bool ScrollbackStore::write(const fs::path& path, std::string_view bytes) {
  int failure = 0;
  if (tryWrite(path, bytes, failure)) {
    failing_ = false;
    return true;
  }
  if (!failing_) {
    std::fprintf(stderr, "Orvane: could not keep terminal output in %s (%s); a quit loses what is not kept\n",
                 directory_.c_str(), std::generic_category().message(failure != 0 ? failure : EIO).c_str());
  }
  failing_ = true;
  return false;
}

bool ScrollbackStore::tryWrite(const fs::path& path, std::string_view bytes, int& failure) const {
  if (!makeFolders(directory_) || chmod(directory_.c_str(), 0700) != 0) {
    failure = errno;
    return false;
  }
  // Linux has no backup exclusion mark to set on the folder.
  const fs::path temporary = directory_ / ("." + SessionUUID::random().text());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    failure = errno;
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    // A write of nothing is a full disk that set no errno.
    if (!ok) failure = n == 0 ? ENOSPC : errno;
    if (ok) done += static_cast<size_t>(n);
  }
  if (ok && fsync(fd) != 0) {
    ok = false;
    failure = errno;
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && rename(temporary.c_str(), path.c_str()) == 0) {
    if (const int folder = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
      fsync(folder);
      close(folder);
    }
    return true;
  }
  if (ok) failure = errno;
  unlink(temporary.c_str());
  return false;
}

std::optional<std::string> ScrollbackStore::history(const SessionUUID& terminal) {
  const fs::path path = file(terminal);
  // Neither a link nor a pipe is followed or waited on: only a regular file
  // of the store's own is read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) setAside(terminal);
    return std::nullopt;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<size_t>(info.st_size) > header.size() + byteLimit) {
    close(fd);
    setAside(terminal);
    return std::nullopt;
  }
  // One byte more than its size, so that a file that grew since its size
  // was read is caught rather than read in part.
  std::string bytes(static_cast<size_t>(info.st_size) + 1, '\0');
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(done);
  // A save writes filtered output only; anything else was not written here,
  // and filtering it again could make far more of it than it holds.
  if (!ok || done > static_cast<size_t>(info.st_size) || !bytes.starts_with(header) ||
      !TerminalSnapshot::isFiltered(std::string_view(bytes).substr(header.size()))) {
    setAside(terminal);
    return std::nullopt;
  }
  return TerminalSnapshot::safe(std::string_view(bytes).substr(header.size()), true);
}

void ScrollbackStore::setAside(const SessionUUID& terminal) {
  const fs::path path = file(terminal);
  written_.erase(terminal);
  if (const auto aside = platform::moveAside(path)) {
    std::fprintf(stderr, "Orvane: could not read the kept output %s; moved it aside to %s\n", path.c_str(),
                 aside->c_str());
    return;
  }
  std::error_code ignored;
  fs::remove(path, ignored);
  std::fprintf(stderr, "Orvane: could not read the kept output %s nor move it aside; removed it\n",
               path.c_str());
}

void ScrollbackStore::remove(const SessionUUID& terminal) {
  std::error_code ignored;
  fs::remove(file(terminal), ignored);
  written_.erase(terminal);
}

void ScrollbackStore::purge(const std::set<SessionUUID>& keeping) {
  std::erase_if(written_, [&](const auto& entry) { return !keeping.contains(entry.first); });
  std::set<std::string> kept;
  for (const auto& id : keeping) kept.insert(id.lowercase() + ".output");
  std::error_code error;
  fs::directory_iterator entries(directory_, error);
  if (error) return;
  std::vector<fs::path> doomed;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!kept.contains(name) && !platform::isAsideName(name)) doomed.push_back(entry.path());
  }
  for (const auto& path : doomed) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
}

std::set<SessionUUID> ScrollbackStore::saved() const {
  std::set<SessionUUID> ids;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory_, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".output")) continue;
    if (auto id = SessionUUID::parse(std::string_view(name).substr(0, name.size() - 7))) ids.insert(*id);
  }
  return ids;
}

}  // namespace orvane
