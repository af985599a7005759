// User defaults: one domain of typed values per JSON file,
// <config home>/orvane/<domain>.json (the format is DefaultsValue.h's).
// Reads come from memory. A change is written at most once per main-loop
// turn, off the main thread, by replacing the file whole (temporary file,
// fsync, rename, fsync of the folder), mode 0600; flush() writes at once
// and the application calls it at quit. A file that cannot be read is
// moved aside, never overwritten. Only one application instance writes a
// domain.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/DefaultsValue.h"

namespace orvane::platform {

class UserDefaults {
 public:
  static constexpr std::string_view kApplicationDomain = "dev.orvane.Orvane";

  // The application's domain in the user's configuration folder.
  static UserDefaults& standard();
  // A domain's file in `folder` (standard() uses $XDG_CONFIG_HOME/orvane).
  // None when the name cannot be a file name.
  // `writer` is the queue the file is written on; a serial queue of its own
  // when null.
  static std::shared_ptr<UserDefaults> open(std::string_view domain, std::filesystem::path folder,
                                            std::shared_ptr<DispatchQueue> writer = nullptr);

  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // The stored value, else the registered default, else none.
  std::optional<DefaultsValue> object(std::string_view key) const;
  // Typed reads convert as the system's defaults do: numbers and Booleans
  // into each other, "YES"/"true"/"1" strings into true; anything else
  // gives the empty value.
  std::optional<std::string> string(std::string_view key) const;
  int64_t integer(std::string_view key) const;
  double real(std::string_view key) const;
  bool boolean(std::string_view key) const;
  std::optional<DefaultsData> data(std::string_view key) const;
  std::optional<DefaultsDate> date(std::string_view key) const;
  std::optional<DefaultsArray> array(std::string_view key) const;
  std::optional<DefaultsDictionary> dictionary(std::string_view key) const;

  // The keys that hold a stored value (not the registered defaults).
  std::vector<std::string> keys() const;

  void set(std::string_view key, DefaultsValue value);
  void remove(std::string_view key);
  // Values answered for keys that hold nothing; never written.
  void registerDefaults(DefaultsDictionary defaults);

  // Writes pending changes now and waits for the file.
  void flush();
  // Takes in the file's values when something other than this instance
  // (the user's editor) has written it since it was last read or written:
  // true when it did. A key changed here since the last write keeps this
  // instance's value; a file that no longer reads whole leaves the values in
  // use, and a copy of it is kept beside it. Every write takes such values
  // in first, so that no write loses them.
  bool readAgainIfChangedOutside();
  // How many times values written from outside were taken in, by a write
  // or by readAgainIfChangedOutside: a reader that keeps values of its own
  // reads them again when the count moved.
  uint64_t outsideIntakes() const;
  const std::filesystem::path& path() const { return path_; }
  // Where an unreadable file was moved, when one was. Both it and a copy
  // of a file with values that could not be read are named on standard
  // error.
  const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }
  // Writes bytes a reader found damaged beside the domain's file, as
  // "<file>.<name>.unreadable-<time>" (0600), before a write replaces
  // them; where they went, none when they could not be written.
  std::optional<std::filesystem::path> keepAside(std::string_view name, std::string_view bytes) const;
  // The last write of this domain failed (the folder is not writable, the
  // disk is full); later changes try again.
  bool lastWriteFailed() const;
  struct WriteFailure {
    std::filesystem::path file;
    // Why the write failed (the system's words); empty for a file that
    // could not be read in full nor kept aside, which is never written.
    std::string reason;
  };
  // Runs on the main queue when a write fails after one that landed (or
  // after none), so that a run of failures is told once, and at once for a
  // file that is never written; standard error says it too, and says when
  // a write lands again.
  void onWriteFailed(std::function<void(const WriteFailure&)> report);

 private:
  UserDefaults(std::filesystem::path path, std::shared_ptr<DispatchQueue> writer);
  void load();
  void scheduleWrite();
  void queueSnapshot();
  void writeSnapshot();
  // What tells one version of the file from another.
  struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;  // nanoseconds
    bool operator==(const FileVersion&) const = default;
  };
  static std::optional<FileVersion> versionOf(const std::filesystem::path& path);
  // None when the write failed, with its errno; `written` are the keys it
  // held.
  void recordWrite(uint64_t count, std::optional<FileVersion> version, int failure,
                   std::set<std::string, std::less<>> written);
  // The value when it is stored as a T.
  template <typename T>
  std::optional<T> exactly(std::string_view key) const {
    auto value = object(key);
    if (!value) return std::nullopt;
    if (auto* stored = std::get_if<T>(&value->value)) return std::move(*stored);
    return std::nullopt;
  }

  std::filesystem::path path_;
  std::optional<std::filesystem::path> movedAside_;
  mutable std::mutex mutex_;
  DefaultsDictionary values_;
  DefaultsDictionary registered_;
  uint64_t changes_ = 0;  // bumped by every set and remove
  uint64_t queued_ = 0;   // the change count handed to the writer last
  uint64_t written_ = 0;  // the change count the file holds
  uint64_t outsideIntakes_ = 0;
  bool writeScheduled_ = false;
  bool writable_ = true;
  bool lastWriteFailed_ = false;
  std::optional<FileVersion> known_;  // the version last read or written here
  std::set<std::string, std::less<>> unwritten_;  // keys changed since the last write was queued
  bool takeOutsideValues();                        // with the lock held
  std::function<void(const WriteFailure&)> writeFailed_;
  std::shared_ptr<DispatchQueue> writer_;
  std::weak_ptr<UserDefaults> self_;
};

}  // namespace orvane::platform
