// One download of a described remote item into an empty local folder: the
// remote tar command, the local tar's arguments, the check that what was
// unpacked is exactly that item, the quarantine mark of what arrived, and
// a quick single-file fetch for hover previews.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/remote/RemoteItem.h"
#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane {

struct RemoteDownload {
  // Linux has no quarantine attribute; the application keeps its own
  // mark and checks it itself.
  static constexpr const char* quarantineAttribute = "user.orvane.quarantine";

  std::string socket;
  RemoteItem item;
  std::filesystem::path destination;
  bool quarantines = true;

  std::filesystem::path local() const { return destination / item.name(); }
  std::string remoteCommand() const;
  std::vector<std::string> sshArguments() const;
  std::vector<std::string> tarArguments() const;
  std::expected<std::filesystem::path, RemoteTransferFailure> verify() const;
  static void quarantine(const std::filesystem::path& path);
  // The local file, or none, on the main queue; never an error.
  void preview(int64_t limit, std::string sshPath,
               std::move_only_function<void(std::optional<std::filesystem::path>)> completion) const;
};

}  // namespace orvane
