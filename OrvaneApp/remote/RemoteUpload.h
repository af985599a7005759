// One validated upload of local files and folders to the remote host of a
// terminal's SSH session: either into a fresh private folder of the
// session's drop directory (a drop on the terminal) or into a named remote
// folder. It gives the transfer job the local tar's arguments, the ssh
// vector with the remote script, and the parser of the script's answer.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane {

struct RemoteUpload {
  struct Item {
    std::string parent;  // absolute local folder that holds the item
    std::string name;    // unique within an upload
    bool operator==(const Item&) const = default;
  };

  std::string socket;
  std::string directory;
  std::optional<std::string> destination;
  std::string workingDirectory = "/";
  bool force = false;
  std::vector<Item> items;

  // `files` are local paths as the caller gave them.
  static std::expected<RemoteUpload, RemoteTransferFailure> make(
      std::string socket, std::string directory, const std::vector<std::string>& files,
      std::optional<std::string> destination = std::nullopt, std::string workingDirectory = "/", bool force = false);

  // Bytes of the regular files covered; walks the file system.
  int64_t totalBytes() const;
  std::vector<std::string> tarArguments() const;
  std::string remoteCommand() const;
  std::vector<std::string> sshArguments() const;
  std::expected<std::vector<std::string>, RemoteTransferFailure> paths(std::string_view output) const;
  // What a drop pastes: each path quoted for the shell, then one space.
  static std::string pasteText(const std::vector<std::string>& paths);
};

}  // namespace orvane
