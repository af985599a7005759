// The private temporary files that output opened in the editor is written
// to: one folder made from "orvane-output-XXXXXX" (mode 0700) when the
// first file needs it, files named by a random identifier with ".txt",
// created exclusively with owner-only permissions. The folder goes when
// its last file goes. Used only on the export queue, so it needs no lock.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orvane {

class TerminalOutputFiles {
 public:
  explicit TerminalOutputFiles(std::filesystem::path temporaryParent)
      : temporaryParent_(std::move(temporaryParent)) {}

  // The error is a sentence for the user.
  std::expected<std::filesystem::path, std::string> makeEditorFile(std::string_view bytes);
  // Only files this object made are removed.
  void removeFile(const std::filesystem::path& file);
  void removeEmptyDirectory();
  void cleanup();

  const std::optional<std::filesystem::path>& directory() const { return directory_; }
  const std::set<std::filesystem::path>& files() const { return files_; }

 private:
  std::filesystem::path temporaryParent_;
  std::optional<std::filesystem::path> directory_;
  std::set<std::filesystem::path> files_;
};

// Writes the bytes to the destination atomically: a new owner-only file
// beside it, flushed, then renamed over it. The error is a sentence.
std::expected<void, std::string> terminalWriteFileAtomically(const std::filesystem::path& destination,
                                                             std::string_view bytes);

}  // namespace orvane
