/*
 * Tracks download folders by two things: an exclusive lock on each folder in use and a defaults
 * record that names its path. remember() takes both, and remove() deletes the folder and gives
 * them up. The lock ends with its process while the record can stay, which lets removeAll() tell a
 * leftover folder from one that is still in use elsewhere. Paths from records are checked against
 * the root before anything is deleted.
 */
#include "OrvaneApp/remote/RemoteDownloadStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/foundation/UserDefaults.h"

namespace orvane {

namespace {

std::string recordKey(const std::string& path) { return std::string(RemoteDownloadStore::key) + ":" + path; }

// Works on the text alone, without resolving links: "/a/b/../c/" becomes "/a/c", and a lone "/"
// stays.
std::string standardized(const std::filesystem::path& path) {
  auto text = path.lexically_normal().string();
  while (text.size() > 1 && text.ends_with('/')) text.pop_back();
  return text;
}

// The folder's descriptor with an exclusive lock, or the errno that
// refused it. A locked folder refuses at once instead of waiting.
std::expected<int, int> lockFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may change errno, and removeAll() depends on the exact value.
    const int error = errno;
    ::close(fd);
    return std::unexpected(error);
  }
  return fd;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search goes on after the inserted text, so a replacement that contains the searched text
  // cannot loop forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

namespace {

class UserDefaultsRecords final : public RemoteDownloadDefaults {
 public:
  explicit UserDefaultsRecords(std::shared_ptr<platform::UserDefaults> defaults) : defaults_(std::move(defaults)) {}
  std::vector<std::string> keys() const override { return defaults_->keys(); }
  std::optional<std::string> string(std::string_view key) const override {
    const auto value = defaults_->object(key);
    // A value of another type reads as none, and removeAll() then drops that record.
    const auto* text = value ? std::get_if<std::string>(&value->value) : nullptr;
    return text ? std::optional(*text) : std::nullopt;
  }
  void setString(std::string_view key, std::string value) override {
    defaults_->set(key, platform::DefaultsValue{std::move(value)});
  }
  void remove(std::string_view key) override { defaults_->remove(key); }

 private:
  std::shared_ptr<platform::UserDefaults> defaults_;
};

}  // namespace

std::shared_ptr<RemoteDownloadDefaults> remoteDownloadDefaults(std::shared_ptr<platform::UserDefaults> defaults) {
  // Without defaults the store still works, on locks alone, and leaves no records to collect
  // later.
  if (!defaults) return nullptr;
  return std::make_shared<UserDefaultsRecords>(std::move(defaults));
}

RemoteDownloadStore::RemoteDownloadStore(std::filesystem::path root, std::shared_ptr<RemoteDownloadDefaults> defaults)
    : root_(std::move(root)), defaults_(std::move(defaults)) {}

// Releases the locks but leaves folders and records in place, so a later removeAll() can collect
// them.
RemoteDownloadStore::~RemoteDownloadStore() {
  for (const auto& [path, fd] : live_) ::close(fd);
}

std::string RemoteDownloadStore::folderName(const std::optional<std::string>& host, std::string_view suffix) {
  std::string name = host.value_or("remote");
  // Path separators and line breaks, some of them several bytes long in UTF-8, hence strings and
  // not characters. "build:eu/1" becomes "build-eu-1".
  for (std::string_view separator : {"/", ":", "\\", "\n", "\v", "\f", "\r", "\u0085", "\u2028", "\u2029"}) {
    replaceAll(name, separator, "-");
  }
  while (name.size() > hostLimit) {
    name.pop_back();
    // Whole characters only: drop the rest of a cut UTF-8 sequence.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
    if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) name.pop_back();
  }
  // Keeps the folder from being hidden or nameless: ".lab" becomes "remote.lab".
  if (name.empty() || name.starts_with('.')) name = "remote" + name;
  return name + " " + std::string(suffix);
}

// True for direct children of the root only. With the root /tmp/d, /tmp/d/x passes, while
// /tmp/d/x/y and /tmp/d/../x do not.
bool RemoteDownloadStore::ownsPath(const std::string& path) const {
  const std::filesystem::path folder = standardized(path);
  return !folder.filename().empty() && folder.filename() != ".." &&
         standardized(folder.parent_path()) == standardized(root_);
}

std::expected<void, std::error_code> RemoteDownloadStore::remember(const std::filesystem::path& folder) {
  const std::string path = folder.string();
  // A second lock on the same folder would be refused even within this process, so a known folder
  // succeeds here.
  if (live_.contains(path)) return {};
  if (ownsPath(path)) {
    if (auto fd = lockFolder(path)) {
      // The lock comes before the record, so a removeAll() in another process that reads the
      // record finds the folder locked and leaves it.
      live_[path] = *fd;
      if (defaults_) defaults_->setString(recordKey(path), path);
      return {};
    }
  }
  return std::unexpected(std::make_error_code(std::errc::io_error));
}

void RemoteDownloadStore::remove(const std::filesystem::path& folder) {
  const auto found = live_.find(folder.string());
  if (found == live_.end()) return;
  // Copied, not referenced, because the map entry is gone before erase() uses the path.
  const auto [path, fd] = *found;
  live_.erase(found);
  erase(path, fd);
}

// Takes over the locked descriptor and closes it last, so the folder stays locked while it is
// deleted. The record goes only after a complete deletion; otherwise it stays for another
// removeAll().
void RemoteDownloadStore::erase(const std::string& path, int locked) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  if (!error) {
    if (defaults_) defaults_->remove(recordKey(path));
    // Only an empty root goes; a refusal means another folder is there.
    std::filesystem::remove(root_, error);
  }
  ::close(locked);
}

void RemoteDownloadStore::removeAll() {
  // Live folders go first, with the locks already held; the pass over the records would find them
  // locked.
  const auto live = live_;
  live_.clear();
  for (const auto& [path, fd] : live) erase(path, fd);
  if (!defaults_) return;
  const std::string prefix = std::string(key) + ":";
  for (const auto& recordName : defaults_->keys()) {
    if (!recordName.starts_with(prefix)) continue;
    const auto path = defaults_->string(recordName);
    // A record whose key and path disagree, or whose path lies outside the root, is dropped
    // without touching the folder it names.
    if (!path || recordName != recordKey(*path) || !ownsPath(*path)) {
      defaults_->remove(recordName);
      continue;
    }
    // A folder locked elsewhere is in use, so both it and its record stay.
    auto fd = lockFolder(*path);
    if (fd) {
      erase(*path, *fd);
    } else if (fd.error() == ENOENT) {
      // The folder is already gone, so only the record is left to clear.
      defaults_->remove(recordName);
    }
  }
}

}  // namespace orvane
