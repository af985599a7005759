/*
 * Tries up to four candidate paths in order and returns the first whose file is present, testing
 * each by opening and closing it. If none is, the first candidate is returned, so callers must
 * expect a path whose file does not exist.
 */
#include "engine/cli/config_preferred_path.h"

#include <unistd.h>

#include "engine/base/xdg.h"
#include "engine/configuration/load/config_open_file.h"

namespace plinket::cli {

namespace {

// A non-empty regular file that opens.
bool present(const std::string& path) {
  auto fd = config::config_open_file(path);
  if (!fd) return false;
  ::close(*fd);
  return true;
}

Result<std::string> app_support_path(const EnvMap& environment) {
  auto preferred = app_support_dir(environment, SystemDirKind::application_support, "config.plinket");
  // One return serves two cases: the folder could not be worked out, or the newer name is present
  // and hides the legacy one.
  if (!preferred || present(*preferred)) return preferred;
  auto legacy = app_support_dir(environment, SystemDirKind::application_support, "config");
  if (!legacy) return legacy;
  if (present(*legacy)) return legacy;
  return preferred;
}

}  // namespace

Result<std::string> config_preferred_path(const EnvMap& environment) {
  auto app_support = app_support_path(environment);
  if (!app_support) return app_support;
  // app_support_path answers with a path even when neither of its files is there, so presence is
  // tested again before the XDG places are tried.
  if (present(*app_support)) return app_support;
  auto xdg = xdg_dir(environment, {.subdir = "plinket/config.plinket"}, kXdgConfig);
  if (!xdg) return xdg;
  if (present(*xdg)) return xdg;
  auto legacy = xdg_dir(environment, {.subdir = "plinket/config"}, kXdgConfig);
  if (!legacy) return legacy;
  if (present(*legacy)) return legacy;
  return app_support;
}

}  // namespace plinket::cli
