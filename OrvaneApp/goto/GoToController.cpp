// Building the switcher, presenting and dismissing it, giving the focus
// back to its origin, and sizing and placing its panel.
#include "OrvaneApp/goto/GoToController.h"

#include <algorithm>
#include <cmath>

#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/appkit/Application.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

// Construction and building are separate steps because weak_from_this, which every callback in
// build relies on, works only once a shared_ptr owns the object. The constructor moves the lists
// and the search model out of the setup but leaves the query, which is still needed here.
std::shared_ptr<GoToController> GoToController::make(Setup setup) {
  std::shared_ptr<GoToController> controller(new GoToController(setup));
  controller->build(setup.query);
  return controller;
}

GoToController::GoToController(Setup& setup)
    : app_(setup.app),
      origin_(setup.origin),
      pane_(setup.pane),
      entries_(std::move(setup.entries)),
      scope_(setup.scope),
      recent_(std::move(setup.recent)),
      textSearch_(std::move(setup.textSearch)) {
  // The text scope needs a search model; without one the switcher starts in the scope for
  // everything, in line with scopes(), which leaves the text tab out.
  if (scope_ == GoToScope::text && !textSearch_) scope_ = GoToScope::all;
  const std::shared_ptr<GoToHost> host = app_.lock();
  // For any other kind of pane the canvas stays empty, which makes originIsValid false and so
  // keeps restoreOrigin from acting.
  if (host && setup.pane && (host->isTerminal(*setup.pane) || host->isPreview(*setup.pane))) {
    canvas_ = host->canvas(*setup.pane);
  }
  if (setup.origin) {
    setupBackground_ = setup.origin->settings().background;
    // Remembers the exact view that had the keys, which may lie deeper than the pane, so that
    // restoreOrigin can hand them back to it.
    if (auto* view = dynamic_cast<platform::View*>(setup.origin->firstResponder()))
      responder_ = view->weak_from_this();
  }
  for (const auto& [id, target] : setup.targets) {
    targets_.emplace(id, GoToWeakTarget(target));
    // The raw pointer serves as a lookup key and keeps no view alive; the target itself is held
    // weakly.
    if (const auto* view = std::get_if<std::shared_ptr<platform::View>>(&target)) paneIDs_[view->get()] = id;
  }
  for (const GoToItem& item : entries_) {
    // With a repeated id, emplace keeps the first item.
    if (item.kind == GoToItem::Kind::pane) paneItems_.emplace(item.id, item);
  }
}

GoToController::~GoToController() {
  stopCatchingKeys();
  // The search model is shared and may outlive the controller, so its callback is taken off here.
  if (textSearch_) textSearch_->onUpdate = nullptr;
}

// Creates the panel and its views, wires them to the controller, then fills and places them. The
// controller owns the views and the views own their callbacks, so each callback holds the
// controller weakly: a strong reference would form a cycle and the destructor would never run.
void GoToController::build(const std::string& query) {
  const std::weak_ptr<GoToController> weak = weak_from_this();
  panel_ = std::make_unique<GoToPanel>();
  panel_->keyEquivalent = [weak](const platform::KeyEvent& event) {
    auto self = weak.lock();
    return self && self->panelShortcut(event);
  };
  // Another window takes the keyboard only after the panel gave it up:
  // look once the change is complete.
  panel_->onResignKey = [weak] {
    platform::DispatchQueue::main().async([weak] {
      auto self = weak.lock();
      // By the time this block runs the switcher may have been dismissed or destroyed, so both are
      // checked here and not when it is queued.
      if (self && self->isPresented_) self->externalFocus(platform::Window::keyWindow());
    });
  };
  // The search field asked for the keyboard before the desktop gave the
  // panel any; the field's own widget takes it now.
  panel_->onBecomeKey = [weak] {
    auto self = weak.lock();
    if (!self || !self->isPresented_ || self->panel_->firstResponder() != self->search_.get()) return;
    // Taking the keyboard selects the field's text, which the next key
    // would replace.
    const platform::TextField::Selection selection = self->search_->selection();
    self->search_->becomeFirstResponder();
    self->search_->setSelection(selection);
  };
  panel_->shouldClose = [weak] {
    auto self = weak.lock();
    // While the controller lives it refuses the close and dismisses instead; once it is gone
    // nothing holds the panel back.
    return self ? self->windowShouldClose() : true;
  };
  // The panel belongs to the window it opens over.
  if (const std::shared_ptr<TerminalWindow> origin = origin_.lock()) panel_->setTransientFor(origin.get());
  content_ = std::make_shared<GoToContentView>(platform::Rect{{0, 0}, GoToPanel::kInitialSize});
  panel_->setContentView(content_);

  search_ = std::make_shared<GoToSearchField>();
  search_->setText(query);
  search_->onChange = [weak](const std::string&) {
    if (auto self = weak.lock()) self->controlTextDidChange();
  };
  search_->onCommand = [weak](std::string_view command) {
    auto self = weak.lock();
    return self && self->control(command, *self->search_);
  };
  scopeBar_ = std::make_shared<GoToScopeBar>();
  scopeBar_->setScopes(scopes());
  scopeBar_->onSelect = [weak](GoToScope scope) {
    auto self = weak.lock();
    if (!self) return;
    // Pressing the current tab again does not filter anew, but still returns the keys to the
    // search.
    if (scope != self->scope_) {
      self->scope_ = scope;
      self->filter();
    }
    self->focusSearch();
  };
  scopeToken_ = std::make_shared<GoToScopeToken>();
  scopeToken_->onPress = [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->scope_ = GoToScope::all;
    self->filter();
    self->focusSearch();
  };
  if (textSearch_) {
    textSearch_->onUpdate = [weak] {
      if (auto self = weak.lock()) self->scheduleReload();
    };
  }
  const std::shared_ptr<GoToHost> host = app_.lock();
  // The preview asks the host about panes through these functions. They hold the host weakly and
  // answer false, an empty title or nothing once it has gone.
  GoToMiniature::Panes panes;
  if (host) {
    const std::weak_ptr<GoToHost> weakHost = host;
    panes.isTerminal = [weakHost](const platform::View& v) {
      auto h = weakHost.lock();
      return h && h->isTerminal(v);
    };
    panes.isPreview = [weakHost](const platform::View& v) {
      auto h = weakHost.lock();
      return h && h->isPreview(v);
    };
    panes.title = [weakHost](const platform::View& v) {
      auto h = weakHost.lock();
      return h ? h->paneTitle(v) : std::string();
    };
    panes.picture = [weakHost](const platform::View& v) -> iosurface::Frame* {
      auto h = weakHost.lock();
      return h ? h->previewPicture(v) : nullptr;
    };
    panes.background = [weakHost](const platform::View& v) -> std::optional<std::array<double, 4>> {
      auto h = weakHost.lock();
      return h ? h->paneBackground(v) : std::nullopt;
    };
  }
  preview_ = std::make_shared<GoToPreview>(std::move(panes));
  // The preview and its frame start hidden together; isPreviewShown reads the preview's own flag,
  // so the two must change as a pair.
  preview_->setHidden(true);
  const WindowColor background = setupBackground_;
  listFrame_ = std::make_shared<GoToPaneFrame>(background);
  previewFrame_ = std::make_shared<GoToPaneFrame>(background);
  previewFrame_->setHidden(true);
  list_ = std::make_shared<GoToListView>();
  list_->shouldSelect = [weak](size_t row) {
    auto self = weak.lock();
    return self && self->shouldSelectRow(row);
  };
  // A row chosen by the pointer leaves the keys with the search, whose
  // arrows, Return and Escape act on the list.
  list_->onSelect = [weak](size_t row) {
    if (auto self = weak.lock()) {
      self->select(row);
      self->focusSearch();
    }
  };
  list_->onMissedRow = [weak] {
    if (auto self = weak.lock()) self->focusSearch();
  };
  list_->onDoubleClick = [weak] {
    if (auto self = weak.lock()) self->execute(false);
  };
  scroll_ = std::make_shared<platform::ScrollView>();
  scroll_->setDocumentView(list_);
  listFrame_->addSubview(scroll_);
  previewFrame_->addSubview(preview_);
  magnifier_ = std::make_shared<GoToMagnifier>();
  statusLabel_ = std::make_shared<GoToLabel>();
  // The scroll view and the preview are missing here because they already sit inside their frames.
  for (const std::shared_ptr<platform::View>& view : std::initializer_list<std::shared_ptr<platform::View>>{
           magnifier_, scopeToken_, search_, scopeBar_, listFrame_, previewFrame_, statusLabel_}) {
    content_->addSubview(view);
  }
  // Adding a view does not place it: layout works from these pointers, and one left unset would
  // keep its view without a frame.
  content_->magnifier = magnifier_;
  content_->scopeToken = scopeToken_;
  content_->search = search_;
  content_->scopeBar = scopeBar_;
  content_->listFrame = listFrame_;
  content_->list = scroll_;
  content_->onLayout = [weak] {
    if (auto self = weak.lock()) self->applyReveal();
  };
  // The search keeps the keys while the panel is dragged.
  content_->onBackgroundPress = [weak] {
    if (auto self = weak.lock()) self->focusSearch();
  };
  content_->previewFrame = previewFrame_;
  content_->preview = preview_;
  content_->status = statusLabel_;
  refreshChromeColor();
  filter();
  // Placing reads the panel's current size, so it follows the first filtering; later height
  // changes go through fitHeight, which keeps the top edge where this puts it.
  place();
  updatePreviewPlacement();
}

std::vector<GoToScope> GoToController::scopes() const {
  std::vector<GoToScope> out;
  for (GoToScope scope : kGoToScopes) {
    if (scope != GoToScope::text || textSearch_) out.push_back(scope);
  }
  return out;
}

// The pointer leads into rows_, so it must not be kept across a rebuild of the list. Headers,
// notes and a row number past the end give null.
const GoToItem* GoToController::selectedEntry() const {
  if (!selectedRow_ || *selectedRow_ >= rows_.size()) return nullptr;
  const Row& row = rows_[*selectedRow_];
  return row.kind == Row::Kind::item ? &row.item : nullptr;
}

void GoToController::present() {
  // A second call must not go further, or it would add another key monitor and lose the number of
  // the first.
  if (isPresented_) {
    focusSearch();
    return;
  }
  // Set before the panel asks for the keyboard, since the key callbacks and the monitor ignore
  // everything while this is false.
  isPresented_ = true;
  catchEarlyKeys();
  panel_->makeKeyAndOrderFront();
  if (!rows_.empty()) scroll_->scrollTo(0);
  panel_->displayIfNeeded();
  focusSearch();
}

// The desktop gives the panel the keyboard some time after it was asked
// to, and keys typed meanwhile reach the window the switcher was opened
// from: they belong to the search.
void GoToController::catchEarlyKeys() {
  const std::weak_ptr<GoToController> weak = weak_from_this();
  keyMonitor_ = platform::Application::shared().addLocalMonitor(
      platform::eventMask(platform::EventType::keyDown),
      [weak](const platform::Event& event) -> std::optional<platform::Event> {
        // The strong reference keeps the controller alive to the end of the handler, even if the
        // shortcut dismisses the switcher. Returning the event lets it travel on; returning
        // nothing swallows it.
        auto self = weak.lock();
        if (!self || !self->isPresented_) return event;
        // A key that came to the panel is its own once the field's widget
        // can take it; until then, and wherever else it came, the search
        // takes it here, in the order typed.
        if (self->panel_->routingEvent() &&
            (self->panel_->firstResponder() != self->search_.get() || self->search_->hasKeyboard()))
          return event;
        self->catchingKey_ = true;
        // Shortcuts get the first look, and the field is offered the key only when they decline
        // it. The flag is up for just these two calls.
        const bool taken = self->panelShortcut(event.key) || self->search_->takeKey(event.key);
        self->catchingKey_ = false;
        if (taken) return std::nullopt;
        // One the search cannot take is still the panel's (its key
        // equivalents, the menu's), never the pane's behind it.
        if (!self->panel_->routingEvent()) {
          self->panel_->sendKeyDown(event.key);
          return std::nullopt;
        }
        return event;
      });
}

void GoToController::stopCatchingKeys() {
  // Zero stands for no monitor, so the destructor can call this again after stopPresenting has
  // done so.
  if (keyMonitor_ != 0) platform::Application::shared().removeMonitor(keyMonitor_);
  keyMonitor_ = 0;
}

void GoToController::focusSearch() { panel_->makeFirstResponder(search_.get()); }

// Serves a request to open the switcher with a given scope and text. An empty query leaves what is
// typed alone, and text and scope are both set before filtering, so the list is built once. With
// "log" in the field, an empty query and the same scope, only the focus moves.
void GoToController::focusSearch(GoToScope scope, const std::string& query) {
  if (!query.empty() && query != search_->text()) {
    search_->setText(query);
    scope_ = scope;
    filter();
  } else if (scope != scope_) {
    scope_ = scope;
    filter();
  }
  focusSearch();
}

void GoToController::stopPresenting() {
  // Cleared before the panel is ordered out, so that the loss of the keyboard this causes is not
  // taken for another window gaining focus and does not dismiss a second time.
  isPresented_ = false;
  stopCatchingKeys();
  if (textSearch_) textSearch_->cancelSearch();
  preview_->show(std::nullopt);
  panel_->orderOut();
}

void GoToController::dismiss(bool restoringFocus) {
  if (!isPresented_) return;
  // Read before the panel is hidden, because hiding it changes the key window.
  const platform::Window* key = platform::Window::keyWindow();
  const std::shared_ptr<TerminalWindow> origin = origin_.lock();
  // The focus goes back only from the panel or the origin; if the user has moved to another
  // window, it stays there. When there is neither a key window nor an origin the two nulls match,
  // but restoreOrigin then refuses since the origin is not valid.
  const bool restore = restoringFocus && (key == panel_.get() || key == origin.get());
  stopPresenting();
  if (restore) restoreOrigin();
}

void GoToController::externalFocus(const platform::Window* window) {
  // Null means that no window of the application has the keyboard, which is left to deactivated().
  if (isPresented_ && window != nullptr && window != panel_.get()) dismiss(false);
}

void GoToController::deactivated() {
  // On its way to the panel the keyboard passes through no window of the
  // application: that is no leaving.
  if (!isPresented_ || platform::Window::keyWindowRequested() == panel_.get()) return;
  // Goes straight to stopPresenting, as the focus is not to be pulled back while the user leaves
  // the application.
  stopPresenting();
}

void GoToController::closingWindow(const platform::Window* window) {
  const std::shared_ptr<TerminalWindow> origin = origin_.lock();
  // The null test matters: an origin that has gone also compares as null and would otherwise
  // match.
  if (isPresented_ && window != nullptr && (window == panel_.get() || window == origin.get())) dismiss(false);
}

bool GoToController::windowShouldClose() {
  dismiss(true);
  // The panel is hidden, not closed, so the same controller can present it again.
  return false;
}

// Tells whether the pane can still take the focus. The host, window, pane and canvas must all be
// alive and still belong together: the canvas lists the pane, the window is visible and holds it,
// and one of the window's workspaces shows that canvas. A pane moved elsewhere since the switcher
// opened fails here.
bool GoToController::originIsValid() const {
  const std::shared_ptr<GoToHost> host = app_.lock();
  const std::shared_ptr<TerminalWindow> origin = origin_.lock();
  const std::shared_ptr<platform::View> pane = pane_.lock();
  const std::shared_ptr<WorkspaceCanvas> canvas = canvas_.lock();
  if (!host || !origin || !pane || !canvas) return false;
  const auto contains = [&](const std::vector<std::shared_ptr<platform::View>>& panes) {
    return std::find(panes.begin(), panes.end(), pane) != panes.end();
  };
  if (host->isTerminal(*pane)) {
    // A terminal must also still have its surface and report the same canvas; other panes need
    // only be among the canvas's previews.
    if (!host->hasSurface(*pane) || host->canvas(*pane) != canvas || !contains(canvas->terminals()))
      return false;
  } else if (!contains(canvas->previews())) {
    return false;
  }
  const std::vector<std::shared_ptr<TerminalWindow>> windows = host->terminalWindows();
  if (std::find(windows.begin(), windows.end(), origin) == windows.end()) return false;
  if (!origin->isVisible() || pane->window() != origin.get()) return false;
  TerminalWorkspacesView* workspaces = origin->workspaceHost();
  if (workspaces == nullptr) return false;
  return std::any_of(workspaces->workspaces().begin(), workspaces->workspaces().end(),
                     [&](const std::shared_ptr<TerminalWorkspace>& w) { return w->canvas() == canvas; });
}

bool GoToController::restoreOrigin() {
  const std::shared_ptr<GoToHost> host = app_.lock();
  // originIsValid comes first because it proves that the host and the canvas, used below without
  // further checks, exist.
  if (!originIsValid() || !host->isApplicationActive()) return false;
  const std::shared_ptr<TerminalWindow> origin = origin_.lock();
  const std::shared_ptr<platform::View> pane = pane_.lock();
  origin->makeKeyAndOrderFront();
  if (host->isTerminal(*pane) || host->isPreview(*pane)) canvas_.lock()->selectPane(*pane);
  // Selecting the pane comes before this step, so that the remembered view has the last word; it
  // is skipped if it has left the window.
  if (const std::shared_ptr<platform::View> responder = responder_.lock();
      responder && responder->window() == origin.get()) {
    origin->makeFirstResponder(responder.get());
  }
  // The keyboard may arrive later, so a window that has merely asked for it counts as success.
  return platform::Window::keyWindowOrRequested() == origin.get() && origin->focusedPane() == pane;
}

double GoToController::rowHeight(const Row& row) {
  switch (row.kind) {
    case Row::Kind::header:
      return 28;
    case Row::Kind::more:
      return 20;
    case Row::Kind::item:
      return row.item.kind == GoToItem::Kind::command ? 28 : 40;
  }
  return 40;
}

// Sizes the panel to its rows within limits. A header and three panes need 8 + 30 + 3 × 42 = 164,
// which is used as it is, but becomes 240 when the preview shows a selected entry. Twenty commands
// need 608 and are held to 420, and the list scrolls.
void GoToController::fitHeight() {
  if (!panel_) return;
  double list = 8;
  for (const Row& row : rows_) list += rowHeight(row) + 2;
  const double floor = isPreviewShown() && selectedEntry() != nullptr ? kPreviewListFloor : kListFloor;
  const double fitted = list <= floor ? floor : std::min(list, kListCeiling);
  const double height = std::round(fitted + chrome);
  // A reference, so the changes below also update the panel's own record of its frame.
  platform::Rect& frame = panel_->frame;
  // A difference under one unit is ignored, which spares the panel a needless resize and layout.
  if (std::abs(frame.size.height - height) < 1) return;
  // The y axis points up here, so the origin moves by the change in height to hold the top edge
  // still: from 400 high at y 200 to 300 high at y 300, the top stays at 600.
  frame.origin.y += frame.size.height - height;
  frame.size.height = height;
  panel_->setContentSize(frame.size);
  panel_->setFrameOrigin(frame.origin);
  content_->setFrameSize(frame.size);
  content_->setNeedsLayout();
}

void GoToController::place() {
  const std::shared_ptr<TerminalWindow> origin = origin_.lock();
  if (!origin) return;
  const platform::Size size = panel_->frame.size;
  const platform::Rect o = origin->contentRect();
  double x = o.origin.x + o.size.width / 2 - size.width / 2;
  // Puts the panel's top a fifth of the window's height below the window's top. For a window 800
  // high at y 0 and a panel 300 high, y is 340 and the top is at 640, 160 down.
  double y = o.origin.y + o.size.height - o.size.height / 5 - size.height;
  const std::shared_ptr<GoToHost> host = app_.lock();
  if (const std::optional<platform::Rect> visible = host ? host->visibleScreenFrame(*origin) : std::nullopt) {
    // Keeps the panel on the visible screen from side to side and above its bottom edge, for
    // windows that reach past it.
    x = std::min(std::max(x, visible->origin.x), visible->origin.x + visible->size.width - size.width);
    y = std::max(y, visible->origin.y);
  }
  panel_->frame.origin = {x, y};
  panel_->setFrameOrigin(panel_->frame.origin);
}

void GoToController::updatePreviewPlacement() {
  // Asking for details is not enough: a panel narrower than 640 hides the preview, and since the
  // request is kept, widening it brings the preview back.
  const bool shown = detailsRequested_ && panel_->frame.size.width >= previewMinimumWidth;
  const bool wasHidden = preview_->isHidden();
  preview_->setHidden(!shown);
  previewFrame_->setHidden(!shown);
  listToPreview_ = shown;
  content_->listToPreview = shown;
  content_->setNeedsLayout();
  // Equal values mean that the visibility has just flipped: hidden before and shown now, or the
  // reverse. Only then is the selection handled again, so an ordinary resize does not repeat that
  // work.
  if (wasHidden == shown) selectionChanged();
}

void GoToController::reveal(std::optional<size_t> row) {
  // Replaces any earlier request; an empty row cancels it.
  pendingReveal_ = row;
  content_->setNeedsLayout();
  applyReveal();
}

void GoToController::applyReveal() {
  // A request for a row beyond the current list is left waiting and scrolls nothing.
  if (!pendingReveal_ || *pendingReveal_ >= rows_.size()) return;
  const size_t row = *pendingReveal_;
  // The document takes the height of the rows before it is scrolled.
  scroll_->layout();
  // The title above is brought in first and the row second, so the row wins if both do not fit.
  // Row 0 has nothing above it.
  if (row > 0 && rows_[row - 1].kind != Row::Kind::item) scroll_->scrollRectToVisible(list_->rowRect(row - 1));
  scroll_->scrollRectToVisible(list_->rowRect(row));
  // While a layout is still due the request stays, and onLayout repeats the scrolling at the final
  // height.
  if (!content_->needsLayout()) pendingReveal_.reset();
}

void GoToController::setDetailsShown(bool shown) {
  if (shown == detailsRequested_) return;
  detailsRequested_ = shown;
  updatePreviewPlacement();
  // Comes after the placement, because the lowest height allowed depends on whether the preview is
  // now shown.
  fitHeight();
}

void GoToController::refreshChromeColor() {
  const std::shared_ptr<GoToHost> host = app_.lock();
  const std::shared_ptr<TerminalWindow> origin = origin_.lock();
  chromeFill_ = host && origin ? host->chromeColor(*origin) : std::nullopt;
  content_->setChromeFill(chromeFill_);
}

}  // namespace orvane
