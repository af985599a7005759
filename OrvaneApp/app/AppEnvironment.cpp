#include "OrvaneApp/app/AppEnvironment.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "OrvaneApp/base/WorkingDirectoryStore.h"

namespace orvane {

namespace {

std::optional<std::filesystem::path> absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

std::mutex& pasteboardMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<ClipboardPasteboard>& installedPasteboard() {
  static std::shared_ptr<ClipboardPasteboard> pasteboard;
  return pasteboard;
}

// The user's Downloads folder: the variable when the session exports it,
// else the folder the desktop's user directories name (user-dirs.dirs,
// which the file manager shows as Downloads, whatever its language).
std::optional<std::filesystem::path> downloadFolder() {
  if (auto variable = absoluteVariable("XDG_DOWNLOAD_DIR")) return variable;
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder == nullptr || folder[0] != '/') return std::nullopt;
  return std::filesystem::path(folder);
}

// The XDG folder when the session names one, else its usual place under
// the home folder.
std::filesystem::path under(const std::optional<std::filesystem::path>& base,
                            const std::optional<std::filesystem::path>& home, const char* fallback) {
  if (base) return *base;
  if (home) return *home / fallback;
  return std::filesystem::path("/") / fallback;
}

// The session's runtime folder as the login made it: an existing folder of
// this user's. One that is missing or another user's is passed over, with a
// line on standard error: made here, it would be a folder nothing of the
// session cleans away, and another user could swap what lies in theirs.
std::optional<std::filesystem::path> runtimeFolder() {
  auto folder = absoluteVariable("XDG_RUNTIME_DIR");
  if (!folder) return std::nullopt;
  struct stat info {};
  if (::stat(folder->c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()) return folder;
  std::fprintf(stderr,
               "Orvane: XDG_RUNTIME_DIR names %s, which is not a folder of this user's; the orvane command's socket "
               "goes elsewhere\n",
               folder->c_str());
  return std::nullopt;
}

}  // namespace

EnvironmentSource EnvironmentSource::fromProcess() {
  EnvironmentSource source;
  // Without a usable HOME (a start from a service, env -i), the account's
  // home: its settings and kept output are there, not under "/".
  source.home = std::filesystem::path(WorkingDirectoryStore::homeFolder());
  source.xdgDataHome = absoluteVariable("XDG_DATA_HOME");
  source.xdgDownloadDir = downloadFolder();
  source.xdgRuntimeDir = runtimeFolder();
  std::error_code error;
  source.temporaryDirectory = std::filesystem::temp_directory_path(error);
  if (error) source.temporaryDirectory = "/tmp";
  source.uid = static_cast<unsigned>(getuid());
  return source;
}

AppEnvironment AppEnvironment::make(const EnvironmentSource& source, std::shared_ptr<platform::UserDefaults> defaults,
                                    std::shared_ptr<ClipboardPasteboard> pasteboard) {
  AppEnvironment env;
  env.defaults = defaults;
  env.sessionDefaults = defaults;
  env.windowDefaults = defaults;
  env.pasteboard = pasteboard ? std::move(pasteboard) : std::make_shared<MemoryPasteboard>();
  const std::filesystem::path support = under(source.xdgDataHome, source.home, ".local/share");
  env.remoteDownloads = under(source.xdgDownloadDir, source.home, "Downloads") / "Orvane";
  env.scrollback = support / "Orvane/Output";
  // The runtime folder is private to the user and the session; the shared
  // temporary folder gets a per-user name, which the listener checks.
  const std::filesystem::path preferred =
      source.xdgRuntimeDir ? *source.xdgRuntimeDir / "orvane" : support / "Orvane/Sockets";
  env.querySockets =
      socketFolder(preferred, source.temporaryDirectory / ("orvane-sockets-" + std::to_string(source.uid)));
  return env;
}

const AppEnvironment& AppEnvironment::current() {
  static const AppEnvironment environment = [] {
    std::shared_ptr<ClipboardPasteboard> pasteboard;
    {
      std::lock_guard lock(pasteboardMutex());
      pasteboard = installedPasteboard();
    }
    // The standard domain lives as long as the process; the handle only
    // shares it.
    std::shared_ptr<platform::UserDefaults> defaults(&platform::UserDefaults::standard(),
                                                     [](platform::UserDefaults*) {});
    return make(EnvironmentSource::fromProcess(), std::move(defaults), std::move(pasteboard));
  }();
  return environment;
}

void AppEnvironment::installGeneralPasteboard(std::shared_ptr<ClipboardPasteboard> pasteboard) {
  std::lock_guard lock(pasteboardMutex());
  installedPasteboard() = std::move(pasteboard);
}

std::filesystem::path AppEnvironment::socketFolder(const std::filesystem::path& preferred,
                                                   const std::filesystem::path& fallback) {
  // The longest name placed there: a ten-digit process id, a hyphen, eight
  // characters and ".sock".
  static constexpr std::string_view kLongestName = "2147483647-00000000.sock";
  // 104 bytes is the socket address's path field with its terminating zero
  // on the system the folder layout comes from; Linux allows 108, so this
  // is the stricter of the two.
  static constexpr size_t kPathLimit = 104;
  const std::string path = (preferred / kLongestName).string();
  return path.size() < kPathLimit ? preferred : fallback;
}

void AppEnvironment::removeScratchStores() const {
  if (!scratchScrollback) return;
  std::error_code error;
  std::filesystem::remove_all(scrollback, error);
}

}  // namespace orvane
