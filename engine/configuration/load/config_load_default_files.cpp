// The default files: the two XDG ones, the two in Application Support, and
// the template where none of them is found.
#include <unistd.h>

#include "engine/base/log.h"
#include "engine/base/xdg.h"
#include "engine/configuration/load/config_add_diagnostic.h"
#include "engine/configuration/load/config_load.h"
#include "engine/configuration/load/config_open_file.h"
#include "engine/configuration/load/config_template.h"

namespace plinket::config {

namespace {

// Found, or not; a file that exists but cannot be used still counts.
Result<bool> load_optional(Config& config, const Allocator& allocator, const std::string& path) {
  auto loaded = config_load_file(config, allocator, path);
  if (loaded) return true;
  if (loaded.error() == Error::FileNotFound) return false;
  log_warn(kDefaultScope, "error reading optional config file, not loading err={} path={}", loaded.error(), path);
  // An empty file sets nothing; any other failure leaves the user's settings
  // unread, which the diagnostics must tell.
  if (loaded.error() == Error::FileIsEmpty) return true;
  auto noted = config_add_diagnostic(config, fmt::format("error reading config file {}: {}", path, loaded.error()),
                                     DiagnosticRecording::recorded);
  if (!noted) return fail(noted.error());
  return true;
}

// Loads both, warning when both are there.
Result<bool> load_pair(Config& config, const Allocator& allocator, const std::string& first, const std::string* second) {
  auto found_first = load_optional(config, allocator, first);
  if (!found_first) return found_first;
  if (second == nullptr) return found_first;
  auto found_second = load_optional(config, allocator, *second);
  if (!found_second) return found_second;
  if (*found_first && *found_second) {
    log_warn("config", "both config files `{}` and `{}` exist.", first, *second);
    log_warn("config", "loading them both in that order");
  }
  return *found_first || *found_second;
}

bool opens(const std::string& path) {
  auto fd = config_open_file(path);
  if (!fd) return false;
  ::close(*fd);
  return true;
}

// "config.plinket" when it opens, else "config" when that opens, else
// "config.plinket".
Result<std::string> app_support_path(const EnvMap& environment) {
  auto preferred = app_support_dir(environment, SystemDirKind::application_support, "config.plinket");
  if (!preferred) return preferred;
  if (opens(*preferred)) return preferred;
  auto legacy = app_support_dir(environment, SystemDirKind::application_support, "config");
  if (!legacy) return legacy;
  if (opens(*legacy)) return legacy;
  return preferred;
}

}  // namespace

Result<void> config_load_default_files(Config& config, const Allocator& allocator, const EnvMap& environment) {
  auto xdg_legacy = xdg_dir(environment, {.subdir = "plinket/config"}, kXdgConfig);
  if (!xdg_legacy) return fail(xdg_legacy.error());
  auto xdg = xdg_dir(environment, {.subdir = "plinket/config.plinket"}, kXdgConfig);
  if (!xdg) return fail(xdg.error());
  auto found_xdg = load_pair(config, allocator, *xdg_legacy, &*xdg);
  if (!found_xdg) return fail(found_xdg.error());
  auto app_legacy = app_support_dir(environment, SystemDirKind::application_support, "config");
  if (!app_legacy) return fail(app_legacy.error());
  auto app = app_support_path(environment);
  if (!app) return fail(app.error());
  auto found_app = load_pair(config, allocator, *app_legacy, *app != *app_legacy ? &*app : nullptr);
  if (!found_app) return fail(found_app.error());
  if (*found_xdg || *found_app) return {};
  log_info("config", "creating template config file: path={}", *app);
  if (auto written = config_template_write(*app); !written) {
    log_warn("config", "error creating template config file err={}", written.error());
  }
  return {};
}

}  // namespace plinket::config
