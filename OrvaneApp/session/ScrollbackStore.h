// The kept output of every terminal: one file per terminal in the Output
// folder, named by its id, so that a terminal restored at the next launch
// or reopened by Undo Close shows what it showed before, followed by a bar
// that says when it was saved. Every byte written or read back passes the
// styled output filter. Files are 0600 in a 0700 folder and reach their
// name only by a rename, so a failed save leaves the previous file whole.
// Main thread only.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {

class ScrollbackStore {
 public:
  static constexpr size_t byteLimit = 4 * 1024 * 1024;
  static constexpr std::string_view header = "orvane-output 2\n";
  using Clock = std::chrono::system_clock;

  explicit ScrollbackStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // `history` is the engine's serialisation of the terminal's last lines;
  // `unchanged` when the terminal still shows only its restored output.
  // True when the file is current afterwards (written, left, or removed
  // because nothing is left to keep). A write that fails (a read-only or
  // full folder) is named on standard error with its reason, once until a
  // write lands again.
  bool save(std::string_view history, const SessionUUID& terminal, Clock::time_point at, bool unchanged);
  // The body of the terminal's file, filtered again; none without a usable
  // file. Anything else in the file's place (a link, a pipe, a damaged or
  // oversized file) is moved aside and named on standard error.
  std::optional<std::string> history(const SessionUUID& terminal);
  void remove(const SessionUUID& terminal);
  // Deletes every entry of the folder but the files of `keeping` and the
  // files moved aside.
  void purge(const std::set<SessionUUID>& keeping);
  std::set<SessionUUID> saved() const;
  const std::filesystem::path& directory() const { return directory_; }
  std::filesystem::path file(const SessionUUID& terminal) const;

  // Kept output made ready to feed into a new terminal.
  static std::string display(std::string_view bytes);
  static std::string bar(Clock::time_point saved);
  // The newest whole lines of LF-ended bytes within `limit` bytes.
  static std::string newest(std::string_view bytes, size_t limit);
  // Up to the last line that shows something, with one LF.
  static std::string withoutBlankEnd(std::string_view bytes);
  // The bytes up to a restored-output bar that is the last or next-to-last
  // line that shows something; none without one.
  static std::optional<std::string> endingAtBar(std::string_view bytes);

 private:
  bool write(const std::filesystem::path& path, std::string_view bytes);
  // The same with the errno of a failure.
  bool tryWrite(const std::filesystem::path& path, std::string_view bytes, int& failure) const;
  bool failing_ = false;
  // Moves the terminal's unusable file aside (removes it when it cannot be
  // moved) and says so.
  void setAside(const SessionUUID& terminal);
  // What a save wrote, by its digest; forgotten when it has none.
  void remember(const SessionUUID& terminal, const std::optional<std::array<unsigned char, 32>>& digest);

  std::filesystem::path directory_;
  std::map<SessionUUID, std::array<unsigned char, 32>> written_;
};

}  // namespace orvane
