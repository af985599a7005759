// The automation answers over real windows, without the application around
// them: a registry of real terminal windows, their workspaces' real
// canvases, real terminals on an engine app of the desk's own (ticked as
// it wakes, its surfaces' actions handed to their views), previews over
// stand-in web views, and the registry's own alias keeper. The answers'
// callbacks are joined as the application joins them; coming forward, the
// one thing only the application does, is counted.
#pragma once

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/automation/QueryAnswers.h"
#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/preview/PreviewView_test.h"
#include "OrvaneApp/remote/RemoteSSH_test_util.h"
#include "OrvaneApp/terminal/EngineClipboard.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/window/NewPaneSize.h"
#include "OrvaneApp/window/PaneAliases.h"
#include "OrvaneApp/window/TerminalWindow_test_util.h"
#include "OrvaneApp/window/WindowRegistry.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane::automation_test {

// An engine app that ticks on the main queue when it wakes, as the
// application's does, and hands each surface's actions to its view.
class DeskEngine : public std::enable_shared_from_this<DeskEngine> {
 public:
  static std::shared_ptr<DeskEngine> make() {
    std::shared_ptr<DeskEngine> engine(new DeskEngine);
    signal(SIGPIPE, SIG_IGN);
    engine->config_ = plinket_config_new();
    plinket_config_finalize(engine->config_);
    plinket_host_runtime_s runtime{};
    runtime.userdata = engine.get();
    runtime.wakeup_cb = &DeskEngine::wakeup;
    runtime.action_cb = &DeskEngine::action;
    EngineClipboard::install(runtime);
    runtime.close_surface_cb = [](void*, bool) {};
    engine->app_ = plinket_app_new(&runtime, engine->config_);
    return engine;
  }
  ~DeskEngine() {
    plinket_app_free(app_);
    plinket_config_free(config_);
  }
  plinket_app_t app() const { return app_; }
  plinket_config_t config() const { return config_; }

 private:
  DeskEngine() = default;
  // Any thread's; one tick queued serves every wake-up until it starts.
  static void wakeup(void* userdata) {
    auto* engine = static_cast<DeskEngine*>(userdata);
    if (engine->pending_.exchange(true)) return;
    platform::DispatchQueue::main().async([weak = engine->weak_from_this()] {
      if (auto self = weak.lock()) {
        self->pending_.store(false);
        plinket_app_tick(self->app_);
      }
    });
  }
  static bool action(plinket_app_t, plinket_target_s target, plinket_action_s action) {
    if (target.tag != PLINKET_TARGET_SURFACE || target.surface == nullptr) return false;
    TerminalView* view = TerminalView::fromUserdata(plinket_surface_userdata(target.surface));
    return view != nullptr && view->handle(action);
  }

  std::atomic<bool> pending_{false};
  plinket_config_t config_ = nullptr;
  plinket_app_t app_ = nullptr;
};

struct WindowsDesk {
  // The desk's home, where the programs its terminals run are written.
  testing::TempFolder home;
  std::shared_ptr<DeskEngine> engine = DeskEngine::make();
  std::shared_ptr<testing::TestEnvironment> environment = std::make_shared<testing::TestEnvironment>();
  // The settings every terminal of the desk shares; their program sleeps
  // unless a test says otherwise.
  std::shared_ptr<TerminalSettings> settings = std::make_shared<TerminalSettings>("/usr/bin/ssh", "", "");
  std::shared_ptr<WindowRegistry> registry = std::make_shared<WindowRegistry>();
  std::shared_ptr<PaneAliases> aliases = PaneAliases::make(registry);
  std::shared_ptr<QueryAnswers> answers = std::make_shared<QueryAnswers>(*registry, "/usr/bin/ssh");
  std::shared_ptr<preview_view_test::FakeHost> previewHost = std::make_shared<preview_view_test::FakeHost>();
  // The sizes of new columns, from the engine's configuration and the
  // cells the terminals measured.
  NewPaneSize newPaneSize;
  int activations = 0;
  // The desktop's key window; none unless a test says.
  std::shared_ptr<TerminalWindow> key;

  WindowsDesk() {
    settings->fallbackShell = "sleep 600";
    registry->keyWindow = [this] { return key; };
    const auto activate = [this] { ++activations; };
    const auto setAlias = [this](std::optional<std::string> alias, DelegatePane& pane) {
      return aliases->set(std::move(alias), pane);
    };
    answers->terminalAnswers().activate = activate;
    answers->terminalAnswers().setAlias = setAlias;
    answers->previewAnswers().activate = activate;
    answers->previewAnswers().setAlias = setAlias;
    answers->layoutAnswers().setAlias = setAlias;
    newPaneSize.configuration = [this] { return engine->config(); };
    newPaneSize.cellWidths = [this]() -> const CellWidthMemory& { return settings->cellWidths; };
    newPaneSize.mainScreenScale = [] { return std::nullopt; };
    answers->layoutAnswers().columnCell = [this](const DelegatePane* top, double zoom, double scale) {
      return newPaneSize.columnCell(top, zoom, scale);
    };
    answers->layoutAnswers().backingScale = [this](const TerminalCanvasView* canvas) {
      return newPaneSize.backingScale(canvas);
    };
  }
  ~WindowsDesk() {
    for (const auto& terminal : terminals_) {
      terminal->shutdown();
      terminal->removeFromSuperview();
    }
    for (const auto& window : windows_) registry->remove(*window->window);
    platform::MainLoop::runUntilIdle();
  }

  plinket_app_t app() const { return engine->app(); }
  // The desk's terminals made from now on run `script` in the shell; each
  // script has a file of its own, as the shell reads it as it goes.
  void runScript(std::string_view script) {
    const auto path = home.path / ("program" + std::to_string(terminals_.size()) + "-" +
                                   std::to_string(++scripts_) + ".sh");
    std::ofstream(path) << script;
    settings->fallbackShell = "sh " + path.string();
  }
  // A new window of one workspace holding one terminal, in `directory`.
  std::shared_ptr<TerminalWindow> window(std::string directory = "/") {
    auto joined = std::make_unique<window_test::JoinedWindow>();
    auto window = joined->window;
    joined->canvas()->appendTerminal(stray(std::move(directory)), 400);
    windows_.push_back(std::move(joined));
    registry->add(window);
    return window;
  }
  // A new empty workspace of the window, selected.
  std::shared_ptr<TerminalCanvasView> workspace(const TerminalWindow& window) {
    for (const auto& joined : windows_) {
      if (joined->window.get() != &window) continue;
      auto canvas = joined->canvas();
      joined->view->select(joined->view->workspaces().size() - 1);
      return canvas;
    }
    return nullptr;
  }
  // A terminal in the folder "/" appended to the canvas as a column of its
  // own.
  std::shared_ptr<TerminalView> append(TerminalCanvasView& canvas, double width = 400) {
    auto terminal = stray();
    canvas.appendTerminal(terminal, width);
    return terminal;
  }
  // A terminal on no canvas, and so without a surface either.
  std::shared_ptr<TerminalView> stray(std::string directory = "/") {
    terminals_.push_back(TerminalView::make({.frame = platform::makeRect(0, 0, 400, 300),
                                             .app = app(),
                                             .settings = settings,
                                             .startingDirectory = std::move(directory),
                                             .terminalID = TerminalUUID::random(),
                                             .environment = environment}));
    return terminals_.back();
  }
  // A preview of `url` appended to the canvas as a column of its own.
  std::shared_ptr<DelegatePane> preview(TerminalCanvasView& canvas,
                                        std::string url = "https://example.com/") {
    auto made = PreviewView::make(std::move(url), Uuid::random(), previewHost, false, {},
                                  [](const platform::WebViewConfiguration& configuration) {
                                    auto view = std::make_unique<preview_view_test::FakeWebView>();
                                    view->configuration = configuration;
                                    return view;
                                  });
    canvas.appendPreview(made, 400, std::nullopt);
    return made;
  }

 private:
  std::vector<std::unique_ptr<window_test::JoinedWindow>> windows_;
  std::vector<std::shared_ptr<TerminalView>> terminals_;
  int scripts_ = 0;
};

// A desk beside a control master on the loopback sshd; the desk's
// terminals and sessions end before the test waits for the runs left, so
// a test lets go of its terminals in its own TearDown first.
struct WindowsDeskOverSSH : testing::SSHMasterTest {
  std::optional<WindowsDesk> d;

  void SetUp() override {
    SSHMasterTest::SetUp();
    if (!IsSkipped()) d.emplace();
  }
  void TearDown() override {
    d.reset();
    SSHMasterTest::TearDown();
  }
  // Registers the master as the terminal's `orvane ssh` session, as that
  // query does.
  QueryResult registerSession(const TerminalView& terminal) {
    TerminalQuery q;
    q.verb = TerminalQuery::Verb::sshSession;
    q.id = TerminalID::string(terminal.paneID());
    q.socket = master_->socket;
    q.pid = master_->process->pid();
    return d->answers->terminalAnswers().perform(q, std::nullopt);
  }
};

}  // namespace orvane::automation_test
