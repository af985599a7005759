// A delegate over the application's own commands: the windows, canvases and
// terminals it makes are the real ones in the display-free view tree, on an
// engine app whose callbacks reach the delegate, and the kept output is the
// store's files in the desk's home. The desktop application and the
// previews' web views stay stand-ins, as the desktop's side.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/FakeApplication_test_util.h"
#include "OrvaneApp/automation/AutomationActivity.h"
#include "OrvaneApp/automation/QueryAnswers.h"
#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/base/TerminalID_test_util.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/jobs/EventLog.h"
#include "OrvaneApp/preview/PreviewView_test.h"
#include "OrvaneApp/session/ScrollbackStore.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane::testing {

struct RealDesk {
  // The home, data and socket folders of the desk's run.
  TempFolder home;
  // The delegate's own settings store, where the windows keep their frames.
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("settings", home.path / "config");
  std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>();
  std::shared_ptr<AppCommands> commands = AppCommands::make();
  // The kept output folder and its store.
  std::shared_ptr<ScrollbackStore> kept = std::make_shared<ScrollbackStore>(home.path / "kept");
  std::shared_ptr<KeptOutputStore> store = std::make_shared<ScrollbackKeptOutputStore>(kept);
  std::shared_ptr<AppDelegate> delegate = AppDelegate::make(
      {AppEnvironment::make({home.path, std::nullopt, std::nullopt, home.path / "run", home.path, getuid()}, defaults,
                            nullptr),
       application, commands, store});
  plinket_config_t config = nullptr;
  plinket_app_t app = nullptr;
  plinket_host_runtime_s runtime{};
  // The web view of each preview made, in order; each answers as a blank
  // page until the test says otherwise.
  std::vector<preview_view_test::FakeWebView*> webViews;
  int scripts = 0;

  RealDesk() {
    // As in the application: a pty closing must be an error, not a signal.
    signal(SIGPIPE, SIG_IGN);
    commands->setDelegate(delegate);
    commands->setWebViews([this](const platform::WebViewConfiguration& configuration) {
      auto view = std::make_unique<preview_view_test::FakeWebView>();
      view->configuration = configuration;
      webViews.push_back(view.get());
      return view;
    });
    // What the tests look at is where the panes go, not what runs in them.
    delegate->sharedTerminalSettings()->fallbackShell = "sleep 600";
    config = commands->loadSavedConfig();
    commands->makeWindowSettings(config);
    runtime = delegate->hostRuntime();
    app = plinket_app_new(&runtime, config);
    delegate->setPlinket(app);
  }
  // A desk whose terminals run `script` in the shell.
  explicit RealDesk(std::string_view script) : RealDesk() { runScript(script); }
  ~RealDesk() {
    commands->stopAutomation();
    std::vector<std::shared_ptr<TerminalView>> terminals;
    for (const auto& window : delegate->terminalWindows()) {
      for (const auto& terminal : window->terminalViews()) terminals.push_back(terminal);
    }
    commands->shutdownTerminals(terminals);
    application->key = application->main = nullptr;
    platform::MainLoop::runUntilIdle();
    delegate->setPlinket(nullptr);
    plinket_app_free(app);
    plinket_config_free(config);
  }

  // The desk's terminals made from now on run `script` in the shell; each
  // script has a file of its own, as the shell reads it as it goes.
  void runScript(std::string_view script) {
    const auto path = home.path / ("program" + std::to_string(++scripts) + ".sh");
    std::ofstream(path) << script;
    delegate->sharedTerminalSettings()->fallbackShell = "sh " + path.string();
  }
  // The terminal's kept output file, made as a save of `text` makes it.
  void keep(const std::string& terminalID, const std::string& text) {
    kept->save(text + "\n", *SessionUUID::parse(terminalID), ScrollbackStore::Clock::now(), false);
  }
  bool hasKept(const std::string& terminalID) const {
    return std::filesystem::exists(kept->file(*SessionUUID::parse(terminalID)));
  }
  // Whether the terminal showed something before long.
  static bool showsOutput(TerminalView& terminal) {
    // The one-argument wait: a display test that includes this has another.
    bool (*wait)(const std::function<bool()>&) = waitFor;
    return wait([&] { return !terminal.outputHistory(0).value_or("").empty(); });
  }
  // Whether the terminal's grid has taken its view's last size: the engine
  // applies a burst of resizes a while after the last one, and a resize
  // starts a search over and keeps the bottom row where it is.
  static bool sizeTaken(TerminalView& terminal) {
    plinket_surface_t surface = terminal.surface();
    if (surface == nullptr) return false;
    const plinket_surface_metrics_s size = plinket_surface_size(surface);
    const plinket_text_range_s viewport{{PLINKET_POINT_VIEWPORT, PLINKET_POINT_COORD_TOP_LEFT, 0, 0},
                                        {PLINKET_POINT_VIEWPORT, PLINKET_POINT_COORD_BOTTOM_RIGHT, 0, 0},
                                        false};
    plinket_text_result_s read{};
    if (!plinket_surface_read_text(surface, &viewport, &read)) return false;
    const uint64_t cells = uint64_t{read.offset_start} + read.offset_length + 1;
    plinket_surface_free_text(surface, &read);
    return cells == uint64_t{size.columns} * size.rows;
  }
  // A new window of one workspace holding one terminal, as File > New
  // Window opens it.
  std::shared_ptr<TerminalWindow> window(std::optional<std::string> directory = std::nullopt) {
    return delegate->windowMaker().terminalWindow(nullptr, std::move(directory), std::nullopt, std::nullopt, std::nullopt, false,
                                    true);
  }
  // A terminal appended to the canvas as a column of its own.
  std::shared_ptr<TerminalView> append(TerminalCanvasView& canvas, double width = 400) {
    auto window = canvas.hostWindow();
    auto terminal =
        delegate->terminalMaker().terminal(window ? window->contentBounds() : platform::Rect{}, "/");
    canvas.appendTerminal(terminal, width);
    return terminal;
  }
  // A preview of `url` appended to the canvas as a column of its own.
  std::shared_ptr<DelegatePane> preview(TerminalCanvasView& canvas, std::string url = "https://example.com/") {
    TerminalSession::Preview saved;
    saved.url = std::move(url);
    auto made = commands->makePreview(saved, SessionUUID::random(), false);
    if (made) canvas.appendPreview(made, 400, std::nullopt);
    return made;
  }
  // A terminal the delegate made that sits on no canvas, and so has no
  // surface either.
  std::shared_ptr<TerminalView> stray() {
    return delegate->terminalMaker().terminal({{0, 0}, {400, 300}}, "/");
  }
  // Starts the event log, as the launch does with automation.
  void recordEvents() { commands->startAutomation(); }
  // The events logged, each as its type and who caused it.
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    if (!commands->activity()) return out;
    for (const auto& entry : commands->activity()->log().entries().entries)
      out.push_back(std::string(OrvaneEvent::kindName(entry.event.type)) + " " + entry.event.actor.kind);
    return out;
  }
  bool savePending() { return delegate->sessionSaver().pending(); }
  // What Undo Close holds, newest first: "window", "workspace" or "pane".
  std::vector<std::string> closed() const {
    std::vector<std::string> kinds;
    for (const auto& item : delegate->closeHistory().items) {
      static const char* const names[] = {"window", "workspace", "pane"};
      kinds.push_back(names[item.item.index()]);
    }
    return kinds;
  }
};

}  // namespace orvane::testing
