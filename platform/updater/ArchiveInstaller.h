// Installs a verified update archive (a tar of the install tree: bin/,
// share/, libexec/): unpacked with bsdtar next to the install tree (which
// refuses absolute paths, ".." and writing through links), checked to hold
// the executable, then swapped in by renames so the tree is always whole.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/updater/Updater.h"

namespace orvane::platform {

class ArchiveInstaller final : public UpdateInstaller {
 public:
  // `relaunch` runs after the swap, with the new tree's executable.
  ArchiveInstaller(std::filesystem::path installRoot,
                   std::function<void(const std::filesystem::path&)> relaunch = {})
      : root_(std::move(installRoot)), relaunch_(std::move(relaunch)) {}

  static constexpr const char* executable = "bin/orvane";

  std::expected<void, std::string> install(const std::filesystem::path& verifiedArchive) override;

 private:
  std::filesystem::path root_;
  std::function<void(const std::filesystem::path&)> relaunch_;
};

}  // namespace orvane::platform
