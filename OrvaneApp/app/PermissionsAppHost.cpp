#include "OrvaneApp/app/PermissionsAppHost.h"

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/AutomationActivity.h"
#include "OrvaneApp/app/DelegateTerminalView.h"
#include "OrvaneApp/app/DelegateTerminalWindow.h"
#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/appkit/Alert.h"

namespace orvane {
namespace {

// What a terminal's face and a preview's face both read from their pane.
std::optional<std::string> aliasOf(const std::shared_ptr<DelegatePane>& pane) {
  return pane ? pane->alias() : std::nullopt;
}

std::shared_ptr<AutomationWindow> windowOf(const std::shared_ptr<DelegatePane>& pane,
                                           const std::weak_ptr<PermissionsAppHost>& host) {
  auto faces = host.lock();
  if (!pane || !faces) return nullptr;
  return faces->window(std::dynamic_pointer_cast<DelegateWindow>(pane->window()));
}

}  // namespace

class PermissionsAppHost::Pane final : public AutomationTerminal {
 public:
  Pane(std::weak_ptr<DelegateTerminal> view, std::weak_ptr<PermissionsAppHost> host)
      : view_(std::move(view)), host_(std::move(host)) {}
  const std::weak_ptr<DelegateTerminal>& object() const { return view_; }

  std::string paneKey() const override {
    auto view = view_.lock();
    return view ? DelegateTerminalView::viewOf(*view).paneKey().hex() : std::string();
  }
  Uuid terminalID() const override {
    auto view = view_.lock();
    return view ? DelegateTerminalView::viewOf(*view).terminalID() : Uuid{};
  }
  std::optional<std::string> alias() const override { return aliasOf(view_.lock()); }
  std::shared_ptr<AutomationWindow> window() const override { return windowOf(view_.lock(), host_); }
  bool hasSurface() const override {
    auto view = view_.lock();
    return view && view->surface() != nullptr;
  }
  int64_t foregroundPID() const override {
    auto view = view_.lock();
    if (!view || view->surface() == nullptr) return 0;
    const uint64_t pid = plinket_surface_foreground_pid(view->surface());
    return pid <= static_cast<uint64_t>(INT32_MAX) ? static_cast<int64_t>(pid) : 0;
  }

 private:
  std::weak_ptr<DelegateTerminal> view_;
  std::weak_ptr<PermissionsAppHost> host_;
};

class PermissionsAppHost::Preview final : public AutomationPane {
 public:
  Preview(std::weak_ptr<DelegatePane> pane, std::weak_ptr<PermissionsAppHost> host)
      : pane_(std::move(pane)), host_(std::move(host)) {}
  const std::weak_ptr<DelegatePane>& object() const { return pane_; }

  std::string paneKey() const override {
    auto facts = this->facts();
    return facts ? facts->key.hex() : std::string();
  }
  Uuid terminalID() const override {
    auto facts = this->facts();
    return facts ? facts->id : Uuid{};
  }
  std::optional<std::string> alias() const override { return aliasOf(pane_.lock()); }
  std::shared_ptr<AutomationWindow> window() const override { return windowOf(pane_.lock(), host_); }

 private:
  std::optional<PaneFacts> facts() const {
    auto pane = pane_.lock();
    return pane ? pane->facts() : std::nullopt;
  }
  std::weak_ptr<DelegatePane> pane_;
  std::weak_ptr<PermissionsAppHost> host_;
};

class PermissionsAppHost::Window final : public AutomationWindow {
 public:
  Window(std::weak_ptr<DelegateWindow> window, std::weak_ptr<PermissionsAppHost> host)
      : window_(std::move(window)), host_(std::move(host)) {}
  // A sheet still shown must not answer into a face that is gone.
  ~Window() override { endSheet(); }
  const std::weak_ptr<DelegateWindow>& object() const { return window_; }

  std::vector<std::shared_ptr<AutomationTerminal>> terminals() const override {
    std::vector<std::shared_ptr<AutomationTerminal>> out;
    auto window = window_.lock();
    auto host = host_.lock();
    if (!window || !host) return out;
    for (const auto& view : window->terminalViews())
      if (auto face = host->terminal(view)) out.push_back(std::move(face));
    return out;
  }
  bool hasAttachedSheet() const override {
    auto window = window_.lock();
    return endSheet_ != nullptr || (window && window->hasSheet());
  }
  void beginSheet(const PermissionAlert& question, std::function<void(int64_t)> completion) override {
    auto* terminalWindow = dynamic_cast<DelegateTerminalWindow*>(window_.lock().get());
    platform::Alert alert;
    alert.messageText = question.message;
    alert.informativeText = question.informative;
    alert.buttons = question.buttons;
    alert.keyEquivalents = false;
    alert.style = platform::Alert::Style::informational;
    if (terminalWindow == nullptr) return completion(static_cast<int64_t>(question.buttons.size()));
    // Set before the sheet runs: an alert that cannot be shown answers at once.
    auto ended = std::make_shared<bool>(false);
    auto end = alert.beginSheet(terminalWindow->window(),
                                [this, ended, completion = std::move(completion)](size_t button, const platform::Alert&) {
                                  *ended = true;
                                  endSheet_ = nullptr;
                                  completion(static_cast<int64_t>(button));
                                });
    if (!*ended) endSheet_ = std::move(end);
  }
  void endSheet() override {
    auto end = std::move(endSheet_);
    endSheet_ = nullptr;
    if (end) end();
  }

 private:
  std::weak_ptr<DelegateWindow> window_;
  std::weak_ptr<PermissionsAppHost> host_;
  std::function<void()> endSheet_;
};

template <class Face, class Object>
std::shared_ptr<Face> PermissionsAppHost::faceOf(std::map<const Object*, std::shared_ptr<Face>>& faces,
                                                 const std::shared_ptr<Object>& object) {
  if (!object) return nullptr;
  std::erase_if(faces, [](const auto& entry) { return entry.second->object().expired(); });
  auto& face = faces[object.get()];
  if (!face || face->object().lock() != object) face = std::make_shared<Face>(object, weak_from_this());
  // Shares the object's ownership: the face reads as gone with it.
  return std::shared_ptr<Face>(object, face.get());
}

std::shared_ptr<AutomationTerminal> PermissionsAppHost::terminal(const std::shared_ptr<DelegateTerminal>& view) {
  return faceOf(panes_, view);
}

std::shared_ptr<DelegateTerminal> PermissionsAppHost::viewOf(const AutomationTerminal& face) {
  const auto* pane = dynamic_cast<const Pane*>(&face);
  return pane ? pane->object().lock() : nullptr;
}

std::shared_ptr<AutomationPane> PermissionsAppHost::preview(const std::shared_ptr<DelegatePane>& pane) {
  return faceOf(previews_, pane);
}

std::shared_ptr<AutomationWindow> PermissionsAppHost::window(const std::shared_ptr<DelegateWindow>& window) {
  return faceOf(windows_, window);
}

std::vector<std::shared_ptr<AutomationWindow>> PermissionsAppHost::terminalWindows() const {
  std::vector<std::shared_ptr<AutomationWindow>> out;
  auto delegate = delegate_.lock();
  if (!delegate) return out;
  auto& self = const_cast<PermissionsAppHost&>(*this);
  for (const auto& window : delegate->terminalWindows()) out.push_back(self.window(window));
  return out;
}

std::shared_ptr<AutomationWindow> PermissionsAppHost::activeTerminalWindow() const {
  auto delegate = delegate_.lock();
  return delegate ? const_cast<PermissionsAppHost&>(*this).window(delegate->activeTerminalWindow()) : nullptr;
}

std::vector<std::shared_ptr<AutomationPane>> PermissionsAppHost::previews() const {
  std::vector<std::shared_ptr<AutomationPane>> out;
  auto delegate = delegate_.lock();
  if (!delegate) return out;
  auto& self = const_cast<PermissionsAppHost&>(*this);
  for (const auto& window : delegate->terminalWindows())
    for (const auto& pane : window->previews()) out.push_back(self.preview(pane));
  return out;
}

std::vector<TerminalRecord> PermissionsAppHost::queryRecords() const {
  auto delegate = delegate_.lock();
  return delegate ? delegate->queryRecords() : std::vector<TerminalRecord>{};
}

void PermissionsAppHost::answer(const TerminalQuery& query, const QueryCaller& caller, std::optional<Uuid> origin,
                                bool once, bool changeAllowed, bool protectedKeys,
                                std::shared_ptr<QueryConnection> connection, QueryCompletion completion) {
  auto delegate = delegate_.lock();
  if (!delegate)
    return completion(std::unexpected(QueryFailure{ReplyCode::unavailable, "Orvane is shutting down."}));
  // The reading limit holds while the handlers run in this turn.
  std::optional<std::set<Uuid>> readable;
  if (auto controller = controller_.lock(); controller && controller->readable()) {
    readable.emplace();
    for (const std::string& key : *controller->readable())
      if (auto id = TerminalID::uuid(key)) readable->insert(*id);
  }
  delegate->setQueryReadable(std::move(readable));
  delegate->answer(query, caller, origin, once, changeAllowed, protectedKeys, std::move(connection),
                   std::move(completion));
  delegate->setQueryReadable(std::nullopt);
}

std::vector<SettingsImportResult::Change> PermissionsAppHost::settingsChanges(const std::string& importing) {
  auto delegate = delegate_.lock();
  if (!delegate) return {};
  AppDelegate::SettingsModels made;
  SettingsModel* model = delegate->settingsController() ? &delegate->settingsController()->model() : nullptr;
  if (model == nullptr) {
    made = delegate->makeSettingsModel();
    model = made.settings.get();
  }
  // A dry run that counts the protected keys as writable.
  auto result = model->cliImport(importing, true, true);
  return result ? result->changes : std::vector<SettingsImportResult::Change>{};
}

void PermissionsAppHost::record(OrvaneEvent event, AutomationTerminal& terminal,
                                std::optional<OrvaneEvent::Actor> actor) {
  auto activity = activity_.lock();
  auto view = viewOf(terminal);
  if (activity && view) activity->record(std::move(event), *view, std::move(actor));
}

void PermissionsAppHost::record(OrvaneEvent event, OrvaneEvent::Actor actor) {
  if (auto activity = activity_.lock()) activity->record(std::move(event), std::move(actor));
}

void PermissionsAppHost::permissionsChanged() {
  if (onPermissionsChanged) onPermissionsChanged();
}

void PermissionsAppHost::endEventStreams(std::optional<CallerIdentity::Run> run) {
  if (auto activity = activity_.lock()) activity->endStreams(run);
}

}  // namespace orvane
