#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/FileAside.h"

namespace orvane::platform {

namespace {

// Far above any real domain; a larger file is treated as unreadable.
constexpr std::uintmax_t kMaxDomainBytes = 8 * 1024 * 1024;

bool usableAsFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() < 200 &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Without a usable HOME (a start from a service, env -i), the account's
// home, where the user's settings are.
std::filesystem::path configHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return std::filesystem::path(home) / ".config";
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
    return std::filesystem::path(entry->pw_dir) / ".config";
  return "/.config";
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// The text in a synced temporary beside the file, which stays as it was.
// `failure` gets the errno of a write that failed.
std::optional<std::string> writeBeside(const std::filesystem::path& path, std::string_view text, int& failure) {
  const std::filesystem::path folder = path.parent_path();
  std::error_code error;
  if (!std::filesystem::exists(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) {
      failure = error.value();
      return std::nullopt;
    }
  }
  // The domain's folder is the user's alone, also when it was made before.
  chmod(folder.c_str(), 0700);
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    failure = errno;
    return std::nullopt;
  }
  errno = 0;
  bool ok = fchmod(fd, 0600) == 0 && writeAll(fd, text) && fsync(fd) == 0;
  // A short write of a full disk leaves errno unset.
  if (!ok) failure = errno != 0 ? errno : ENOSPC;
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    return std::nullopt;
  }
  return temporary;
}

bool putInPlace(const std::string& temporary, const std::filesystem::path& path, int& failure) {
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    failure = errno;
    unlink(temporary.c_str());
    return false;
  }
  const int dir = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

// Replaces the file whole, so that a crash leaves the old text or the new,
// never a mix.
bool replaceFile(const std::filesystem::path& path, std::string_view text) {
  int failure = 0;
  const std::optional<std::string> temporary = writeBeside(path, text, failure);
  return temporary && putInPlace(*temporary, path, failure);
}

std::optional<std::string> readBounded(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxDomainBytes) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return text;
}

// "<base>.unreadable-<UTC time>", with a counter when that exists too;
// none when every name is taken.
// Temporary files of writes that a crash or kill cut short: only this
// instance writes the domain, so none of them is still being written.
void removeStaleTemporaries(const std::filesystem::path& path) {
  const std::string prefix = "." + path.filename().string() + ".";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) std::filesystem::remove(entry.path(), error);
  }
}

bool truthy(std::string_view text) {
  return text == "YES" || text == "yes" || text == "true" || text == "TRUE" || text == "1";
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  // Never destroyed: the application flushes it at quit, and a late read
  // during exit still finds it.
  static std::shared_ptr<UserDefaults>* domain =
      new std::shared_ptr<UserDefaults>(open(kApplicationDomain, configHome() / "orvane"));
  return **domain;
}

std::shared_ptr<UserDefaults> UserDefaults::open(std::string_view domain, std::filesystem::path folder,
                                                 std::shared_ptr<DispatchQueue> writer) {
  if (!usableAsFileName(domain)) return nullptr;
  if (writer == nullptr) writer = DispatchQueue::serial("dev.orvane.Orvane.defaults-writer");
  std::shared_ptr<UserDefaults> defaults(
      new UserDefaults(folder / (std::string(domain) + ".json"), std::move(writer)));
  defaults->self_ = defaults;
  defaults->load();
  return defaults;
}

UserDefaults::UserDefaults(std::filesystem::path path, std::shared_ptr<DispatchQueue> writer)
    : path_(std::move(path)), writer_(std::move(writer)) {}

UserDefaults::~UserDefaults() { flush(); }

std::optional<UserDefaults::FileVersion> UserDefaults::versionOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileVersion{info.st_dev, info.st_ino, info.st_size,
                     int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

void UserDefaults::load() {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path_, error))) return;
  removeStaleTemporaries(path_);
  const std::optional<FileVersion> version = versionOf(path_);
  const std::optional<std::string> text = readBounded(path_);
  if (text) {
    std::vector<std::string> leftOut;
    if (auto decoded = defaultsDecode(*text, &leftOut)) {
      values_ = std::move(*decoded);
      known_ = version;
      // The next write would lose the values it cannot read: a copy keeps them.
      if (!leftOut.empty()) {
        std::string keys;
        for (const auto& key : leftOut) keys += (keys.empty() ? "" : ", ") + key;
        const auto copy = asideName(path_);
        if (copy && replaceFile(*copy, *text)) {
          std::fprintf(stderr, "Orvane: could not read %s in %s; kept a copy of the file as %s\n", keys.c_str(),
                       path_.c_str(), copy->c_str());
        } else {
          std::fprintf(stderr, "Orvane: could not read %s in %s, nor keep a copy; the file is not written to\n",
                       keys.c_str(), path_.c_str());
          writable_ = false;
        }
      }
      return;
    }
  }
  // A file cut short still holds whole entries before the cut; the copy
  // moved aside keeps the rest.
  DefaultsDictionary salvaged = text ? defaultsSalvage(*text) : DefaultsDictionary{};
  movedAside_ = moveAside(path_);
  // A file that could not be moved is never written over.
  writable_ = movedAside_.has_value();
  if (movedAside_) {
    if (salvaged.empty()) {
      std::fprintf(stderr, "Orvane: could not read %s; moved it aside to %s and started without it\n",
                   path_.c_str(), movedAside_->c_str());
    } else {
      std::fprintf(stderr,
                   "Orvane: could not read all of %s; moved it aside to %s and kept the %zu values before "
                   "the damage\n",
                   path_.c_str(), movedAside_->c_str(), salvaged.size());
      // Written at once, so that the file holds what is kept.
      {
        std::lock_guard lock(mutex_);
        for (const auto& [key, value] : salvaged) unwritten_.emplace(key);
        values_ = std::move(salvaged);
        ++changes_;
      }
      scheduleWrite();
    }
  } else {
    std::fprintf(stderr, "Orvane: could not read %s nor move it aside; it is left as it is and not written to\n",
                 path_.c_str());
  }
}

std::optional<std::filesystem::path> UserDefaults::keepAside(std::string_view name, std::string_view bytes) const {
  std::filesystem::path base = path_;
  base += "." + std::string(name);
  const auto aside = asideName(base);
  if (!aside || !replaceFile(*aside, bytes)) return std::nullopt;
  return aside;
}

std::optional<DefaultsValue> UserDefaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (auto found = values_.find(key); found != values_.end()) return found->second;
  if (auto found = registered_.find(key); found != registered_.end()) return found->second;
  return std::nullopt;
}

std::vector<std::string> UserDefaults::keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
  auto value = object(key);
  if (!value) return std::nullopt;
  if (auto* text = std::get_if<std::string>(&value->value)) return *text;
  if (auto* number = std::get_if<int64_t>(&value->value)) return std::to_string(*number);
  return std::nullopt;
}

int64_t UserDefaults::integer(std::string_view key) const {
  auto value = object(key);
  if (!value) return 0;
  if (auto* number = std::get_if<int64_t>(&value->value)) return *number;
  if (auto* real = std::get_if<double>(&value->value)) {
    return *real >= -9.2e18 && *real <= 9.2e18 ? int64_t(*real) : 0;
  }
  if (auto* flag = std::get_if<bool>(&value->value)) return *flag ? 1 : 0;
  if (auto* text = std::get_if<std::string>(&value->value)) return std::strtoll(text->c_str(), nullptr, 10);
  return 0;
}

double UserDefaults::real(std::string_view key) const {
  auto value = object(key);
  if (!value) return 0;
  if (auto* real = std::get_if<double>(&value->value)) return *real;
  if (auto* number = std::get_if<int64_t>(&value->value)) return double(*number);
  if (auto* flag = std::get_if<bool>(&value->value)) return *flag ? 1 : 0;
  return 0;
}

bool UserDefaults::boolean(std::string_view key) const {
  auto value = object(key);
  if (!value) return false;
  if (auto* flag = std::get_if<bool>(&value->value)) return *flag;
  if (auto* number = std::get_if<int64_t>(&value->value)) return *number != 0;
  if (auto* real = std::get_if<double>(&value->value)) return *real != 0;
  if (auto* text = std::get_if<std::string>(&value->value)) return truthy(*text);
  return false;
}

std::optional<DefaultsData> UserDefaults::data(std::string_view key) const { return exactly<DefaultsData>(key); }

std::optional<DefaultsDate> UserDefaults::date(std::string_view key) const { return exactly<DefaultsDate>(key); }

std::optional<DefaultsArray> UserDefaults::array(std::string_view key) const { return exactly<DefaultsArray>(key); }

std::optional<DefaultsDictionary> UserDefaults::dictionary(std::string_view key) const {
  return exactly<DefaultsDictionary>(key);
}

void UserDefaults::set(std::string_view key, DefaultsValue value) {
  {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), std::move(value));
    unwritten_.emplace(key);
    ++changes_;
  }
  scheduleWrite();
}

void UserDefaults::remove(std::string_view key) {
  {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) return;
    values_.erase(found);
    unwritten_.emplace(key);
    ++changes_;
  }
  scheduleWrite();
}

void UserDefaults::registerDefaults(DefaultsDictionary defaults) {
  std::lock_guard lock(mutex_);
  for (auto& [key, value] : defaults) registered_.insert_or_assign(key, std::move(value));
}

// Changes made during one main-loop turn share one write.
void UserDefaults::scheduleWrite() {
  {
    std::lock_guard lock(mutex_);
    if (writeScheduled_) return;
    writeScheduled_ = true;
  }
  DispatchQueue::main().async([weak = self_] {
    if (auto defaults = weak.lock()) defaults->queueSnapshot();
  });
}

void UserDefaults::queueSnapshot() {
  {
    std::lock_guard lock(mutex_);
    writeScheduled_ = false;
    if (!writable_ || queued_ == changes_) return;
    queued_ = changes_;
  }
  writer_->async([weak = self_] {
    if (auto defaults = weak.lock()) defaults->writeSnapshot();
  });
}

// On the writer's queue. The text is made only now: one made when the write
// was queued would replace what an editor saved before the writer got to it.
// An editor's save that lands while the text is being synced is taken in
// and the text made again, a bounded number of times; the last text is put
// in place whatever, so the changes made here are never held back.
void UserDefaults::writeSnapshot() {
  static constexpr int kAttempts = 3;
  for (int attempt = 1;; ++attempt) {
    std::string text;
    uint64_t count = 0;
    std::set<std::string, std::less<>> written;
    {
      std::lock_guard lock(mutex_);
      if (!writable_ || written_ == changes_) return;
      takeOutsideValues();
      text = defaultsEncode(values_);
      written.swap(unwritten_);
      count = changes_;
    }
    int failure = 0;
    const std::optional<std::string> temporary = writeBeside(path_, text, failure);
    std::unique_lock lock(mutex_);
    if (temporary && attempt < kAttempts && versionOf(path_) != known_) {
      unlink(temporary->c_str());
      // Still ours against what the editor saved.
      unwritten_.merge(written);
      continue;
    }
    lock.unlock();
    // Known from the text before it goes in place: an editor's save landing
    // while the folder is synced would otherwise be taken for this write and
    // never read in.
    const std::optional<FileVersion> version = temporary ? versionOf(*temporary) : std::nullopt;
    if (temporary && !version) {
      failure = errno;
      unlink(temporary->c_str());
    }
    const bool ok = version && putInPlace(*temporary, path_, failure);
    recordWrite(count, ok ? version : std::nullopt, failure, std::move(written));
    return;
  }
}

// On the writer's queue, or with it waited for: no other write of this
// instance lands between the file's replacement and this.
void UserDefaults::recordWrite(uint64_t count, std::optional<FileVersion> version, int failure,
                               std::set<std::string, std::less<>> written) {
  std::function<void(const WriteFailure&)> report;
  std::string reason;
  {
    std::lock_guard lock(mutex_);
    if (version) {
      written_ = std::max(written_, count);
      known_ = version;
      if (lastWriteFailed_) std::fprintf(stderr, "Orvane: saved the settings in %s again\n", path_.c_str());
      lastWriteFailed_ = false;
      return;
    }
    // Still this instance's against an edit from outside until a write lands.
    unwritten_.merge(written);
    // Said once until a write lands again, not at every change.
    if (lastWriteFailed_) return;
    lastWriteFailed_ = true;
    reason = std::generic_category().message(failure != 0 ? failure : EIO);
    std::fprintf(stderr,
                 "Orvane: could not save the settings in %s (%s); they stay in use and are saved with the next "
                 "change\n",
                 path_.c_str(), reason.c_str());
    report = writeFailed_;
  }
  if (report) DispatchQueue::main().async([report, failure = WriteFailure{path_, reason}] { report(failure); });
}

void UserDefaults::onWriteFailed(std::function<void(const WriteFailure&)> report) {
  std::lock_guard lock(mutex_);
  writeFailed_ = std::move(report);
  // Said at load, before anyone listened.
  if (!writable_ && writeFailed_)
    DispatchQueue::main().async([report = writeFailed_, failure = WriteFailure{path_, ""}] { report(failure); });
}

bool UserDefaults::readAgainIfChangedOutside() {
  std::lock_guard lock(mutex_);
  return takeOutsideValues();
}

bool UserDefaults::takeOutsideValues() {
  if (!writable_) return false;
  const std::optional<FileVersion> version = versionOf(path_);
  if (!version || version == known_) return false;
  // Not looked at again until it changes once more.
  known_ = version;
  const std::optional<std::string> text = readBounded(path_);
  std::vector<std::string> leftOut;
  std::optional<DefaultsDictionary> decoded;
  if (text) decoded = defaultsDecode(*text, &leftOut);
  if (!decoded || !leftOut.empty()) {
    const auto copy = text ? asideName(path_) : std::nullopt;
    if (copy && replaceFile(*copy, *text)) {
      std::fprintf(stderr, "Orvane: could not read %s as it was changed; kept a copy of it as %s\n", path_.c_str(),
                   copy->c_str());
    } else {
      std::fprintf(stderr, "Orvane: could not read %s as it was changed\n", path_.c_str());
    }
    return false;
  }
  for (auto kept = values_.begin(); kept != values_.end();) {
    kept = !decoded->contains(kept->first) && !unwritten_.contains(kept->first) ? values_.erase(kept) : ++kept;
  }
  for (auto& [key, value] : *decoded) {
    if (!unwritten_.contains(key)) values_.insert_or_assign(key, std::move(value));
  }
  ++outsideIntakes_;
  return true;
}

uint64_t UserDefaults::outsideIntakes() const {
  std::lock_guard lock(mutex_);
  return outsideIntakes_;
}

void UserDefaults::flush() {
  {
    std::lock_guard lock(mutex_);
    if (!writable_ || written_ == changes_) return;
    queued_ = changes_;
  }
  // After any write already queued, so the newest text lands last.
  writer_->sync([this] { writeSnapshot(); });
  std::lock_guard lock(mutex_);
  if (written_ != changes_)
    std::fprintf(stderr, "Orvane: the changes to the settings since the last save could not be written to %s\n",
                 path_.c_str());
}

bool UserDefaults::lastWriteFailed() const {
  std::lock_guard lock(mutex_);
  return lastWriteFailed_;
}

}  // namespace orvane::platform
