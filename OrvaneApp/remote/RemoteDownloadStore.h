// The store of temporary folders that remote files are copied into before
// they open: one folder per SSH session directly inside the root, each held
// with an exclusive lock while this process uses it and recorded in the
// user defaults, so that a later removeAll (here or in another running
// copy) deletes what a crashed process left, and never a folder another
// process still holds.
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orvane::platform {
class UserDefaults;
}

namespace orvane {

// What the store needs of the user defaults: its records, listed by key.
class RemoteDownloadDefaults {
 public:
  virtual ~RemoteDownloadDefaults() = default;
  virtual std::vector<std::string> keys() const = 0;
  // None when the key is missing or holds something other than a string.
  virtual std::optional<std::string> string(std::string_view key) const = 0;
  virtual void setString(std::string_view key, std::string value) = 0;
  virtual void remove(std::string_view key) = 0;
};

// The records kept in a domain of the application's user defaults.
std::shared_ptr<RemoteDownloadDefaults> remoteDownloadDefaults(std::shared_ptr<platform::UserDefaults> defaults);

class RemoteDownloadStore {
 public:
  static constexpr std::string_view key = "RemoteDownloadFolders";
  static constexpr size_t hostLimit = 64;

  RemoteDownloadStore(std::filesystem::path root, std::shared_ptr<RemoteDownloadDefaults> defaults);
  ~RemoteDownloadStore();  // releases the locks; the folders stay
  RemoteDownloadStore(const RemoteDownloadStore&) = delete;
  RemoteDownloadStore& operator=(const RemoteDownloadStore&) = delete;

  static std::string folderName(const std::optional<std::string>& host, std::string_view suffix);

  const std::filesystem::path& root() const { return root_; }
  // Locks and records a folder that lies directly inside the root.
  std::expected<void, std::error_code> remember(const std::filesystem::path& folder);
  // Deletes a folder this process holds; any other is left alone.
  void remove(const std::filesystem::path& folder);
  void removeAll();

 private:
  bool ownsPath(const std::string& path) const;
  void erase(const std::string& path, int locked);

  std::filesystem::path root_;
  std::shared_ptr<RemoteDownloadDefaults> defaults_;
  std::map<std::string, int> live_;
};

}  // namespace orvane
