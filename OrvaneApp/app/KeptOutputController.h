// Kept output: each terminal's scrollback written to disk so that a
// relaunch, or undoing the close of a terminal, shows it again. The
// controller decides when output is written, when a terminal's file is
// removed and when files of terminals that are gone are purged, after the
// user's output-restoration setting and, at quit, the quit question's
// answer. The engine writes the history and the store owns the files.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/window/WindowRecords.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/foundation/UserDefaults.h"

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
class TerminalView;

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

// The shared terminal settings' two fields the controller uses.
struct KeptOutputShared {
  KeptOutputSetting outputRestoration;
  std::shared_ptr<KeptOutputStore> scrollback;
};

// How the controller reaches the application delegate.
class KeptOutputHost {
 public:
  virtual ~KeptOutputHost() = default;
  virtual std::vector<std::shared_ptr<TerminalWindow>> keptOutputWindows() const = 0;
  virtual std::set<std::string> heldTerminals() const = 0;
  virtual bool preservingFailedSession() const = 0;
  virtual bool terminating() const = 0;
  virtual void forgetClosedItems() = 0;
};

class KeptOutputController : public std::enable_shared_from_this<KeptOutputController> {
 public:
  static constexpr platform::DispatchDuration kSaveInterval = std::chrono::seconds(180);

  static constexpr std::string_view kQuitChoiceKey = "restoreOutputAtQuit";
  static constexpr std::string_view kModeKey = "restoreOutput";
  static constexpr std::string_view kLinesKey = "restoreOutputLines";

  // The stored setting: mode "ask" and 5000 lines when nothing (or nothing
  // valid) is stored.
  static KeptOutputSetting load(const platform::UserDefaults* defaults);
  // The quit question's remembered checkbox; true when nothing is stored.
  static bool quitChoice(const platform::UserDefaults* defaults);

  static std::shared_ptr<KeptOutputController> make(std::shared_ptr<KeptOutputShared> settings, bool restoresAtQuit,
                                                    std::weak_ptr<KeptOutputHost> host);

  void apply(const KeptOutputSetting& setting, bool purging);
  void save(TerminalView& terminal);
  void saveAll();
  void saveAtQuit();
  void purgeClosed();

  bool restoresAtQuit() const { return restoresAtQuit_; }
  void setRestoresAtQuit(bool value) { restoresAtQuit_ = value; }
  bool savesPeriodically() const { return saveTimer_ != nullptr; }
  const KeptOutputShared& settings() const { return *settings_; }

 private:
  KeptOutputController(std::shared_ptr<KeptOutputShared> settings, bool restoresAtQuit,
                       std::weak_ptr<KeptOutputHost> host)
      : settings_(std::move(settings)), host_(std::move(host)), restoresAtQuit_(restoresAtQuit) {}

  using Queue = std::vector<std::weak_ptr<TerminalView>>;
  void saveChanged();
  void passStep(std::shared_ptr<Queue> queue);
  bool passGoesOn() const;
  std::vector<std::shared_ptr<TerminalView>> liveTerminals() const;
  void purgeOutsideKeepSet();

  std::shared_ptr<KeptOutputShared> settings_;
  std::weak_ptr<KeptOutputHost> host_;
  std::unique_ptr<platform::DispatchTimer> saveTimer_;
  bool restoresAtQuit_;
};

}  // namespace orvane
