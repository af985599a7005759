// The answers of permitted automation queries joined to the delegate: each
// family's callbacks reach the delegate while it lives, for what only the
// application can do (bring itself forward, make a pane or a workspace,
// place and size it, name it, save and record what changed).
#include <type_traits>
#include <utility>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/automation/QueryAnswers.h"
#include "OrvaneApp/launch/PlacedPane.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/terminal/TerminalSettings.h"

namespace orvane {

namespace {

// A callback that runs `f` on the delegate while it lives; without it, the
// result's default.
template <class Result, class... Args, class F>
std::function<Result(Args...)> held(const std::weak_ptr<AppDelegate>& weak, F f) {
  // The argument types are spelled out where held is used, since they cannot be deduced from the
  // callable. Forwarding follows them: a DelegatePane& stays a reference to the caller's pane,
  // while an optional string taken by value is moved on.
  return [weak, f = std::move(f)](Args... args) -> Result {
    // The strong reference lasts until f has returned, so the delegate cannot be destroyed in the
    // middle of a callback.
    auto self = weak.lock();
    if constexpr (std::is_void_v<Result>) {
      if (self) f(*self, std::forward<Args>(args)...);
    } else {
      // With the delegate gone, a width comes back as 0, a bool as false and a pane as null.
      if (!self) return Result{};
      return f(*self, std::forward<Args>(args)...);
    }
  };
}

using AliasSet = std::expected<void, TerminalAlias::Refusal>;

}  // namespace

// Needs a delegate that a shared_ptr already owns: before that weak_from_this() is empty and the
// callbacks would do nothing. The delegate owns the answers, so their callbacks hold it weakly; a
// strong reference would form a cycle that keeps both alive. A second call replaces the answers,
// and callbacks set on the old ones are not carried over.
void AppDelegate::makeQueryAnswers() {
  answers_ = std::make_shared<QueryAnswers>(*registry_, environment_.sshPath);
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  const auto activate = held<void>(weak, [](AppDelegate& d) { d.application_->activateIgnoringOtherApps(); });
  // Made once and copied into the three families that name panes, so terminals, previews and
  // layouts set aliases through the same paneAliases().
  const auto setAlias = held<AliasSet, std::optional<std::string>, DelegatePane&>(
      weak, [](AppDelegate& d, std::optional<std::string> alias, DelegatePane& pane) {
        return d.paneAliases().set(std::move(alias), pane);
      });

  TerminalAnswers& terminals = answers_->terminalAnswers();
  terminals.activate = activate;
  terminals.setAlias = setAlias;
  terminals.setUpAgentChannel = held<void, TerminalView&, const std::string&, const std::string&>(
      weak, [](AppDelegate& d, TerminalView& view, const std::string& token, const std::string& host) {
        d.commands_->setUpAgentChannel(view, token, host);
      });

  PreviewAnswers& previews = answers_->previewAnswers();
  previews.activate = activate;
  previews.setAlias = setAlias;
  previews.makePreview =
      held<std::shared_ptr<DelegatePane>, const TerminalSession::Preview&, const SessionUUID&, bool>(
          weak, [](AppDelegate& d, const TerminalSession::Preview& saved, const SessionUUID& id,
                   bool deferred) { return d.commands_->makePreview(saved, id, deferred); });
  previews.addWorkspace = held<bool, TerminalWindow&>(weak, [](AppDelegate& d, TerminalWindow& window) {
    return d.workspaceCommands().add(window, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  });
  using Placed = std::expected<std::shared_ptr<TerminalCanvasView>, QueryFailure>;
  // Does not go through held, whose default for this type would be a success with a null canvas.
  // When the delegate is gone the caller gets back the failure it passed in as missing.
  previews.placementCanvas = [weak](PanePlacement::Position position,
                                    const std::shared_ptr<DelegatePane>& anchor,
                                    const QueryFailure& missing) -> Placed {
    auto self = weak.lock();
    if (!self) return std::unexpected(missing);
    // Uses nothing of the delegate; self serves only as the sign that the application is still
    // there. A failure to resolve is passed on as it is.
    auto placed = PlacedPane::resolve(position, anchor, missing);
    if (!placed) return std::unexpected(placed.error());
    return placed->canvas;
  };
  previews.newColumnWidth = held<double, int, double, const TerminalCanvasView*>(
      weak, [](AppDelegate& d, int columns, double zoom, const TerminalCanvasView* in) {
        return d.newPaneSize().newColumnWidth(columns, zoom, in);
      });
  previews.newPreviewColumns = held<int64_t>(weak, [](AppDelegate& d) { return d.newPaneSize().newPreviewColumns(); });

  LayoutAnswers& layout = answers_->layoutAnswers();
  layout.columnCell = held<CellMetrics, const DelegatePane*, double, double>(
      weak, [](AppDelegate& d, const DelegatePane* top, double zoom, double scale) {
        return d.newPaneSize().columnCell(top, zoom, scale);
      });
  layout.backingScale = held<double, const TerminalCanvasView*>(
      weak, [](AppDelegate& d, const TerminalCanvasView* canvas) { return d.newPaneSize().backingScale(canvas); });
  layout.setAlias = setAlias;
  layout.setWindowName = held<void, const std::optional<std::string>&, TerminalWindow&>(
      weak, [](AppDelegate& d, const std::optional<std::string>& name, TerminalWindow& window) {
        d.windowCommands().setName(name, window);
      });
  layout.scheduleSessionSave = held<void>(weak, [](AppDelegate& d) { d.scheduleSessionSave(); });
  layout.recordLayoutChanged =
      held<void, const DelegateWorkspace&>(weak, [](AppDelegate& d, const DelegateWorkspace& workspace) {
        // Held in a local so that the pointer handed over on the next line stays valid during the
        // call. With no actor the pointer is null and the flag after it is true.
        const std::optional<std::any> actor = d.commands_->queryActor();
        d.commands_->recordWorkspaceEvent("layout.changed", workspace, actor ? &*actor : nullptr, !actor,
                                          "set");
      });

  SettingsAnswers& settings = answers_->settingsAnswers();
  // While the settings window is open its own models are used, so a query works on what the window
  // shows; otherwise makeSettingsModel() provides them.
  settings.models = held<SettingsModels>(
      weak, [](AppDelegate& d) { return d.settingsWindow_->isOpen() ? d.settingsWindow_->models() : d.makeSettingsModel(); });
  settings.onImported = held<void, const SettingsModel&, const std::vector<std::string>&>(
      weak, [](AppDelegate& d, const SettingsModel& model, const std::vector<std::string>& keys) {
        // The actor is asked for while the import is being reported, which ties the changed keys
        // to the query that set them; without one a null pointer is recorded.
        const std::optional<std::any> actor = d.commands_->queryActor();
        d.commands_->recordSettingsChanged(keys, actor ? &*actor : nullptr);
        // The window's change tracking must not report the same keys again.
        d.settingsWindow_->modelImported(model);
      });
  // Gathered anew on each call, so an answer sees the configuration and the tint as they are at
  // that moment and not as they were when the callbacks were made.
  settings.resolving = held<SettingsAnswers::Resolving>(weak, [](AppDelegate& d) {
    const TerminalSettings& terminal = d.terminalSettings();
    // Without an application the appearance counts as not dark: the null test comes first and
    // gives false.
    return SettingsAnswers::Resolving{d.application_ && d.application_->isDark(),
                                      d.engineSettings_.explicitConfig(), d.engineSettings_.currentConfig(),
                                      terminal.chromeTint, terminal.chromeTintSource};
  });
  // An optional leaves room for no answer, so a delegate that is gone does not read as a light
  // window.
  settings.windowIsDark = held<std::optional<bool>, const TerminalWindow&>(
      weak, [](AppDelegate& d, const TerminalWindow& window) { return d.commands_->windowIsDark(window); });
  settings.windowSettings = held<std::optional<WindowSettings>, const TerminalWindow*>(
      weak, [](AppDelegate& d, const TerminalWindow* window) { return d.commands_->windowSettings(window); });
}

}  // namespace orvane
