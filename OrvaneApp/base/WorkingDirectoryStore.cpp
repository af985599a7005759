/*
 * Remembers the last usable working directory and decides where a new workspace starts. A reported
 * directory waits as pending while a serial queue tests it, and the answer returns to the main
 * queue, which stores it, drops it or starts over with a newer one. The pending and checking
 * fields have no lock, so the calls that change them belong on the main thread with those replies.
 * The workspace setting uses the same availability test and home folder fallback.
 */
#include "OrvaneApp/base/WorkingDirectoryStore.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

namespace {
bool usablePath(std::string_view directory) {
  // A NUL would end the path early in the C calls below, which would then test a different,
  // shorter path.
  return directory.starts_with('/') && directory.find('\0') == std::string_view::npos;
}
}  // namespace

std::shared_ptr<WorkingDirectoryStore> WorkingDirectoryStore::make(std::shared_ptr<platform::UserDefaults> defaults) {
  // The object needs a shared owner from the start: without one, the weak pointer taken for a
  // check would be empty and its reply would never clear the checking flag.
  return std::shared_ptr<WorkingDirectoryStore>(new WorkingDirectoryStore(std::move(defaults)));
}

WorkingDirectoryStore::WorkingDirectoryStore(std::shared_ptr<platform::UserDefaults> defaults)
    : defaults_(std::move(defaults)),
      checks_(platform::DispatchQueue::serial(std::string(platform::UserDefaults::kApplicationDomain) +
                                              ".working-directory")) {
  // The saved path is taken unchecked, since it may vanish at any time; it is tested when a
  // starting directory is asked for.
  if (defaults_) lastDirectory_ = defaults_->string(storageKey);
}

bool WorkingDirectoryStore::isAvailable(std::string_view directory) {
  if (!usablePath(directory)) return false;
  const std::string path(directory);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // Execute permission on a directory is the right to enter it; a folder that exists but cannot be
  // entered is no use to a shell.
  return access(path.c_str(), X_OK) == 0;
}

std::string WorkingDirectoryStore::homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

std::string WorkingDirectoryStore::startingDirectory(std::string_view directory) {
  return isAvailable(directory) ? std::string(directory) : homeFolder();
}

std::string WorkingDirectoryStore::startingDirectory() const {
  return lastDirectory_ ? startingDirectory(*lastDirectory_) : homeFolder();
}

void WorkingDirectoryStore::remember(const std::string& directory, bool checked) {
  if (!usablePath(directory)) return;
  // Going back to the stored directory needs no check and falls through to drop what was waiting:
  // with /a stored and /b pending, a report of /a withdraws /b.
  if (!checked && directory != lastDirectory_) {
    if (directory == pending_) return;
    pending_ = directory;
    // One check runs at a time. A directory that arrives meanwhile just replaces the pending one,
    // and the running check's reply picks it up.
    if (!checking_) startCheck();
    return;
  }
  pending_.reset();
  if (directory != lastDirectory_) store(directory);
}

void WorkingDirectoryStore::store(const std::string& directory) {
  lastDirectory_ = directory;
  if (defaults_) defaults_->set(storageKey, directory);
}

void WorkingDirectoryStore::startCheck() {
  checking_ = true;
  std::string directory = *pending_;
  // A weak pointer keeps a slow check from prolonging the store's life. The background part calls
  // only a static function and touches no member.
  std::weak_ptr<WorkingDirectoryStore> weak = weak_from_this();
  checks_->async([weak, directory = std::move(directory)] {
    const bool available = isAvailable(directory);
    platform::DispatchQueue::main().async([weak, directory, available] {
      auto self = weak.lock();
      if (!self) return;
      self->checking_ = false;
      if (!self->pending_) return;
      // The answer is for an outdated directory: if /b was tested while /c came in, the result for
      // /b is discarded and /c is tested.
      if (*self->pending_ != directory) {
        self->startCheck();
        return;
      }
      self->pending_.reset();
      if (available) self->store(directory);
    });
  });
}

void WorkingDirectoryStore::settle() {
  using namespace std::chrono_literals;
  // A check can hang on a stalled file system; waiting for it has a bound.
  constexpr auto kBound = 5s;
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (pending_ || checking_) {
    // Replies arrive on the main queue, so it has to be run from here; sleeping alone would never
    // see the flags clear.
    platform::MainLoop::runUntilIdle();
    if (!pending_ && !checking_) return;
    if (std::chrono::steady_clock::now() > deadline) {
      std::fputs("Orvane: stopped waiting for a working directory check after 5 seconds\n", stderr);
      return;
    }
    std::this_thread::sleep_for(10ms);
  }
}

std::string_view NewWorkspaceDirectory::rawValue(Mode mode) {
  switch (mode) {
    case Mode::inherit: return "inherit";
    case Mode::home: return "home";
    case Mode::custom: return "custom";
  }
  return "inherit";
}

std::optional<NewWorkspaceDirectory::Mode> NewWorkspaceDirectory::modeNamed(std::string_view raw) {
  for (Mode m : {Mode::inherit, Mode::home, Mode::custom})
    if (rawValue(m) == raw) return m;
  return std::nullopt;
}

NewWorkspaceDirectory NewWorkspaceDirectory::load(const platform::UserDefaults* defaults) {
  NewWorkspaceDirectory value;
  if (!defaults) return value;
  // A missing or unknown name gives a usable mode instead of failing the load.
  if (auto raw = defaults->string(modeKey)) value.mode = modeNamed(*raw).value_or(Mode::inherit);
  value.path = defaults->string(pathKey).value_or("");
  return value;
}

void NewWorkspaceDirectory::save(platform::UserDefaults& defaults) const {
  defaults.set(modeKey, std::string(rawValue(mode)));
  defaults.set(pathKey, path);
}

void NewWorkspaceDirectory::reset(platform::UserDefaults& defaults) {
  defaults.remove(modeKey);
  defaults.remove(pathKey);
}

std::optional<std::string> NewWorkspaceDirectory::problem() const {
  // An empty custom path counts as unavailable too, as it does not start with a slash.
  if (mode != Mode::custom || WorkingDirectoryStore::isAvailable(path)) return std::nullopt;
  return "The selected folder is unavailable. New workspaces will start in your home folder.";
}

std::string NewWorkspaceDirectory::resolve(const std::optional<std::string>& explicitDirectory,
                                           const std::optional<std::string>& inherited,
                                           const std::string& fallback) const {
  // An explicit directory outranks the mode even when it is unavailable; the result is then the
  // home folder, not the mode's choice.
  if (explicitDirectory) return WorkingDirectoryStore::startingDirectory(*explicitDirectory);
  switch (mode) {
    // The fallback serves only when nothing was inherited, and is returned unchecked. An inherited
    // folder that has gone leads to the home folder.
    case Mode::inherit: return inherited ? WorkingDirectoryStore::startingDirectory(*inherited) : fallback;
    case Mode::home: return WorkingDirectoryStore::homeFolder();
    case Mode::custom: return WorkingDirectoryStore::startingDirectory(path);
  }
  return fallback;
}

}  // namespace orvane
