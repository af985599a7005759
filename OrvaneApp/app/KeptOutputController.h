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

#include "OrvaneApp/terminal/KeptOutputStore.h"
#include "OrvaneApp/window/WindowRecords.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

class TerminalView;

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
