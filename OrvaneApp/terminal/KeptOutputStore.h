// Kept output as a terminal reads it back: the output-restoration setting,
// and the store of kept output files, one per terminal, from which a new
// terminal takes the output it starts with.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace orvane {

// The output-restoration setting: a mode and how many history lines to
// keep (1000, 5000 or 10000).
struct KeptOutputSetting {
  enum class Mode { never, untilQuit, ask, always };
  Mode mode = Mode::ask;
  int lines = 5000;
  bool operator==(const KeptOutputSetting&) const = default;
};

// The store of kept output files, one per terminal id.
class KeptOutputStore {
 public:
  virtual ~KeptOutputStore() = default;
  // Skips bytes equal to the last ones written, and keeps an existing file
  // as it is when `unchanged`.
  virtual void save(const std::string& history, const std::string& terminalID,
                    std::chrono::system_clock::time_point at, bool unchanged) = 0;
  virtual void remove(const std::string& terminalID) = 0;
  virtual void purge(const std::set<std::string>& keeping) = 0;
  // The terminal's kept output made ready to feed into its new surface;
  // none without any.
  virtual std::optional<std::string> prepared(const std::string& terminalID) = 0;
};

class ScrollbackStore;

// The store's files in the kept output folder (ScrollbackStore), under the
// terminals' ids in any form TerminalID reads; text that is no id names no
// file.
class ScrollbackKeptOutputStore final : public KeptOutputStore {
 public:
  explicit ScrollbackKeptOutputStore(std::shared_ptr<ScrollbackStore> files) : files_(std::move(files)) {}
  void save(const std::string& history, const std::string& terminalID,
            std::chrono::system_clock::time_point at, bool unchanged) override;
  void remove(const std::string& terminalID) override;
  void purge(const std::set<std::string>& keeping) override;
  std::optional<std::string> prepared(const std::string& terminalID) override;

 private:
  std::shared_ptr<ScrollbackStore> files_;
};

}  // namespace orvane
