#include "platform/foundation/FileAside.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

namespace orvane::platform {

namespace {

constexpr std::string_view kMark = ".unreadable-";

}  // namespace

std::optional<std::filesystem::path> asideName(std::filesystem::path base) {
  char stamp[32];
  const time_t now = time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  base += std::string(kMark) + stamp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path aside = base;
    if (attempt > 0) aside += "-" + std::to_string(attempt);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(aside, error))) return aside;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path) {
  const auto aside = asideName(path);
  if (!aside || rename(path.c_str(), aside->c_str()) != 0) return std::nullopt;
  // What it holds may be terminal content, like the file that replaces it.
  // A link is left as it is: a mode set through it would land on what it
  // names.
  struct stat info {};
  if (lstat(aside->c_str(), &info) == 0 && S_ISREG(info.st_mode)) chmod(aside->c_str(), 0600);
  return aside;
}

bool isAsideName(std::string_view name) { return name.find(kMark) != std::string_view::npos; }

}  // namespace orvane::platform
