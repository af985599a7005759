/*
 * Finds the running executable through /proc and derives the install tree's directories from its
 * path alone, without checking that they exist.
 */
#include "platform/foundation/Bundle.h"

#include <filesystem>
#include <system_error>

namespace orvane::platform {

Bundle Bundle::main() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return Bundle(error ? std::string() : path.string());
}

std::string Bundle::resourcePath() const {
  // <prefix>/bin/orvane -> <prefix>/share/orvane
  std::filesystem::path exe(executablePath_);
  // An empty executable path gives the relative share/orvane, so infoDictionary() checks for one
  // first.
  return (exe.parent_path().parent_path() / "share" / "orvane").string();
}

std::string Bundle::modulePath() const {
  std::filesystem::path exe(executablePath_);
  return (exe.parent_path().parent_path() / "lib" / "orvane").string();
}

}  // namespace orvane::platform
