// The one settings-and-services object every terminal view shares: the
// preferences the delegate copies in, the services terminals call, and a
// little shared state (the hovered link, the cell metrics terminals
// measured). Main thread only; nothing here is locked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/jobs/EventLog.h"
#include "OrvaneApp/settings/model/ClampedPreference.h"
#include "OrvaneApp/settings/model/PaneZoom.h"

namespace orvane {

class TerminalView;
class TerminalLinkPolicy;
class ShortcutSettings;
class Permissions;
class KeptOutputStore;

// What a click on a link to a file does: the settings' own choice.
using TerminalLinkFileAction = LinkFileAction;

// What a terminal reports to the event log.
struct TerminalEvent {
  std::string kind;  // "pane.closed" ...
  std::string paneKind = "terminal";
  // Texts a program chose: shown, never trusted.
  std::optional<std::string> title;
  std::optional<std::string> message;
  // Finished commands and program statuses.
  std::optional<int> exit;
  std::optional<uint64_t> durationMs;
  std::optional<std::string> task;
  std::optional<std::string> state;
};

class TerminalNotificationController;
class RemoteDownloadStore;

// What the process table says of a program: when it started, its
// executable, and the name (and interpreter) it is known by.
class TerminalProcessInspector {
 public:
  struct Identity {
    std::optional<std::string> name;
    std::optional<std::string> interpreter;
    friend bool operator==(const Identity&, const Identity&) = default;
  };
  virtual ~TerminalProcessInspector() = default;
  virtual std::optional<uint64_t> startTime(uint64_t pid) const = 0;
  virtual std::optional<std::string> executable(uint64_t pid) const = 0;
  virtual std::optional<Identity> identity(uint64_t pid) const = 0;
  // Still this app's own fork, before the program it is to run started.
  virtual bool isUnstarted(uint64_t pid) const = 0;
  virtual bool isInterpreter(const std::string& name) const = 0;
  // The name shown for an app a program reported.
  virtual std::string displayName(const std::string& app) const { return app; }
};

// The link under the pointer of the terminal that last reported one.
struct HoveredLink {
  std::weak_ptr<TerminalView> view;
  std::string target;
};

class TerminalSettings {
 public:
  static constexpr int kDefaultChromeWidth = 10;
  static constexpr int kDefaultChromeOpacity = 100;
  static constexpr int kDefaultChromeTint = 20;
  static constexpr double kDefaultProgressLifetime = 15.0;
  static constexpr size_t kEventLogCapacity = 10000;

  TerminalSettings(std::string sshPath, std::string remoteDownloads, std::string scrollback);

  // The startup shell's command line when the shell is usable; none when
  // it has a problem (then the fallback shell or the engine's default runs).
  std::function<std::optional<std::string>()> startupShellCommand;
  // The startup shell's path as chosen; none for the account's shell.
  std::optional<std::string> startupShellPath;
  TerminalLinkFileAction linkFileAction = TerminalLinkFileAction::open;
  // The user's shortcut table, for the find bar's tooltips.
  std::shared_ptr<const ShortcutSettings> shortcuts;
  std::shared_ptr<TerminalNotificationController> notifications;
  // Without one no foreground program is named.
  std::shared_ptr<TerminalProcessInspector> processes;
  double progressLifetime = kDefaultProgressLifetime;
  int chromeWidth = kDefaultChromeWidth;
  int chromeOpacity = kDefaultChromeOpacity;
  int chromeTint = kDefaultChromeTint;
  std::string chromeTintSource = "theme";
  std::optional<std::string> windowTheme;
  double previewFontScale = 1.0;
  double fontSize = 13.0;
  // A program that ends within this time is taken for one that failed to
  // start, and its terminal stays to show why.
  uint64_t abnormalExitRuntimeMs = 250;
  CellWidthMemory cellWidths;
  std::optional<HoveredLink> hoveredLink;
  // How link texts are classified and shown (the TerminalLink policy
  // unless replaced); without one no link opens.
  std::shared_ptr<TerminalLinkPolicy> linkPolicy;
  std::optional<std::string> fallbackShell;
  bool animates = true;
  // The kept output of every terminal, replayed into a terminal's new
  // surface; none keeps nothing.
  std::shared_ptr<KeptOutputStore> keptOutput;
  std::optional<std::string> querySocket;
  std::function<void(const TerminalEvent&, TerminalView&)> onActivity;
  // The automation event log of this run, which callers read and follow.
  EventLog activity{kEventLogCapacity};
  // The working-directory store: remembers the directory new terminals
  // start in (`checked` when it was already found usable).
  std::function<void(const std::string& directory, bool checked)> rememberDirectory;
  // The permissions' record of what belongs to a pane, told when it closes.
  std::function<void(const std::string& paneKey)> onPaneClosed;
  // The folders remote files are downloaded into; none refuses downloads
  // into the store (copies into a folder of the caller's still work).
  std::shared_ptr<RemoteDownloadStore> remoteDownloadStore;
  // The one store of automation answers; start-up loads it.
  std::shared_ptr<Permissions> permissions;

  const std::string& sshPath() const { return sshPath_; }
  const std::string& remoteDownloads() const { return remoteDownloads_; }
  const std::string& scrollback() const { return scrollback_; }

  // 1, 2, 3 ... across every terminal.
  uint64_t nextTransferRevision() { return ++transferRevision_; }

  // After an engine configuration was applied: its font size, and the key
  // of what decides a cell's width (a new key forgets the measured cells).
  void applyFont(double size, std::string fontKey);

 private:
  std::string sshPath_;
  std::string remoteDownloads_;
  std::string scrollback_;
  uint64_t transferRevision_ = 0;
};

}  // namespace orvane
