/*
 * Puts the settings view on screen and feeds it clicks and keys. The window owns the navigation
 * and shares ownership of the content view, which observes the model, the navigation and, if
 * given, the panes model. A change in one of them just marks the content dirty; the next layout()
 * rebuilds the element stacks from SettingsView, sets the frames, and last does the scrolls that
 * need those frames. Clicks call SettingsView, which acts through the navigation and so comes back
 * as a rebuild. Key presses pass through the controller's routing before normal dispatch.
 */
#include "OrvaneApp/settings/panes/SettingsWindow.h"

#include <cairo.h>

#include <limits>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsNavigation.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/settings/panes/SettingsPaneElements.h"
#include "OrvaneApp/settings/panes/SettingsRowElements.h"
#include "OrvaneApp/settings/panes/SettingsSectionView.h"
#include "OrvaneApp/settings/panes/SettingsTargetMarker.h"
#include "OrvaneApp/settings/panes/SettingsThemeElements.h"
#include "OrvaneApp/settings/panes/SettingsView.h"
#include "OrvaneApp/settings/panes/SettingsWindowPanes.h"
#include "OrvaneApp/settings/panes/ShortcutRecorderButton.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/FilePanel.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

using platform::EdgeInsets;
using platform::Element;
using platform::Font;
using platform::Rect;
using platform::StackItem;
using platform::StackView;
using settings_ui::across;
using settings_ui::column;
using M = SettingsView::Metrics;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Lays out a subtree now, parents first, so that its frames can be read.
void layoutTree(platform::View& view) {
  // The parent goes first because its layout sets the frames its children are then laid out in.
  view.layout();
  for (const auto& child : view.subviews()) layoutTree(*child);
}

// The unbounded height asks for the natural height at this width, so wrapped text is measured with
// its lines.
double fittedHeight(const platform::View& view, double width) { return view.sizeThatFits({width, kInfinity}).height; }

platform::Button::Style entryStyle(bool current) {
  return current ? platform::Button::Style::suggested : platform::Button::Style::borderless;
}

// The element is named by the entry's title, so titles within one list must differ. The handler
// keeps the destination by value, as the entry is a temporary of the rebuild, and the view by raw
// pointer, so the view must outlive the button.
Element sidebarEntry(const SettingsView::SidebarEntry& entry, SettingsView* view) {
  const SettingsDestination destination = entry.destination;
  return Element::of<platform::Button>(
             "entry-" + entry.title,
             [entry, destination, view](platform::Button& button) {
               button.setTitle(entry.title);
               button.setSymbol(entry.symbol);
               button.setLeadingContent(true);
               button.setStyle(entryStyle(entry.current));
               button.setAccessibilitySelected(entry.current);
               button.setIdentifier("settings-page-" + std::string(SettingsDestinations::title(destination)));
               button.onAction = [view, destination] { view->choose(destination); };
             })
      .with({.height = 30, .align = StackItem::Align::fill});
}

// Gives the theme pane its dialogs. The window pointer is kept in the closures, so they must not
// run after the window is gone.
ThemeSettingsPane::Panels panelsFor(platform::Window* window, const SettingsWindowAlerts& alerts) {
  ThemeSettingsPane::Panels panels;
  panels.chooseThemeFile = [window](std::string_view message, ThemeSettingsPane::FileCompletion done) {
    platform::OpenPanelOptions options;
    options.message = std::string(message);
    platform::runOpenPanel(window, options, [done](const auto& chosen) {
      // A cancelled panel and an empty choice both reach the caller as no file; of several chosen
      // files the first is taken.
      done(chosen && !chosen->empty() ? std::optional(chosen->front()) : std::nullopt);
    });
  };
  panels.chooseExportFile = [window](const std::string& name, ThemeSettingsPane::FileCompletion done) {
    platform::SavePanelOptions options;
    options.nameFieldStringValue = name;
    options.allowedExtensions = {"orvane"};
    platform::runSavePanel(window, options, [done](const auto& chosen) { done(chosen); });
  };
  // Without a handler the question is answered as if cancelled: no name here, and no consent to a
  // deletion below. The pane can therefore call both without testing for them.
  panels.askName = alerts.askName ? alerts.askName
                                  : [](std::string_view, const std::string&) -> std::optional<std::string> {
    return std::nullopt;
  };
  panels.confirmDelete = alerts.confirmDelete ? alerts.confirmDelete
                                              : [](const std::string&, std::string_view) { return false; };
  return panels;
}

}  // namespace

// ---- The window

SettingsWindow::SettingsWindow(SettingsController& controller, SettingsWindowOptions options)
    : Window({{0, 0}, {SettingsController::width, SettingsController::height}}),
      controller_(controller),
      openedOver_(std::move(options.openedOver)),
      navigation_(std::make_unique<SettingsNavigation>(options.page)) {
  setTitle(std::string(SettingsController::title));
  setContentMinSize({SettingsController::minimumWidth, SettingsController::minimumHeight});
  // The panes are complete before the content is made, since SettingsView takes the list once, in
  // its constructor.
  std::vector<SettingsPaneEntry> panes = settingsWindowPanes(panelsFor(this, options.alerts));
  for (auto& entry : settingsWindowExtraPanes(options.alerts.confirmProtected, options.resources))
    panes.push_back(std::move(entry));
  // The content keeps a reference to the navigation, which the initializer list has already
  // created.
  content_ = std::make_shared<SettingsWindowContent>(controller.model(), *navigation_, std::move(panes), options.panes,
                                                     options.locale, options.desktop);
  content_->setFrame({{0, 0}, contentRect().size});
  setContentView(content_);
  // The closures hold the navigation itself, not the window. They live in the controller, which
  // this window only refers to, so the destructor has to take them out again.
  SettingsNavigation* navigation = navigation_.get();
  controller_.clearSearch = [navigation] { return navigation->clearSearch(); };
  controller_.focusSearch = [navigation] { navigation->requestFocus(); };
}

SettingsWindow::~SettingsWindow() {
  // The content observes the navigation: it goes first.
  setContentView(nullptr);
  // Both shares must be dropped, the window's above and this one. Were one kept, the content's
  // destructor would run after the navigation is destroyed and remove its observer from a dead
  // object.
  content_.reset();
  controller_.clearSearch = nullptr;
  controller_.focusSearch = nullptr;
}

// Serves both the first showing and a repeated request. Visibility is read first, because the
// controller is told the state before this call and the window is ordered front at the end.
void SettingsWindow::present() {
  const bool shown = isVisible();
  controller_.present(shown);
  platform::Window* over = openedOver_ ? openedOver_() : nullptr;
  setTransientFor(over);
  // Centres just a window that is neither on screen nor already placed, so a window the user has
  // moved keeps its position.
  if (over != nullptr && !shown && !isPlaced()) centerOver(*over);
  makeKeyAndOrderFront();
}

SettingsDestination SettingsWindow::page() const { return navigation_->destination(); }

void SettingsWindow::showPage(SettingsDestination page) { navigation_->select(page); }

// The close is never refused; the owner's callback runs before the answer is given.
bool SettingsWindow::windowShouldClose() {
  if (onWillClose) onWillClose();
  return true;
}

void SettingsWindow::sendEvent(const platform::Event& event) {
  if (event.type == platform::EventType::keyDown) {
    const uint32_t flags = event.key.modifierFlags;
    // The fields are filled by position, so the modifiers must stay in the order of
    // SettingsWindowKey: shift, control, option, command.
    SettingsWindowKey key{true,
                          event.key.keyCode,
                          event.key.charactersIgnoringModifiers,
                          (flags & platform::kModifierShift) != 0,
                          (flags & platform::kModifierControl) != 0,
                          (flags & platform::kModifierOption) != 0,
                          (flags & platform::kModifierCommand) != 0};
    // The recorder is offered the event before routing, and its answer is an input of the route. A
    // key being recorded as a shortcut thus does not also close the window or move the focus.
    const bool recorderTakes = ShortcutRecorderButton::offer(*this, event);
    // Marked text is an input method's unfinished composition. The route has to know of it because
    // keys such as Escape may belong to the composition and not to the window.
    const auto* field = dynamic_cast<const platform::TextField*>(firstResponder());
    switch (controller_.route(key, recorderTakes, field != nullptr && field->hasMarkedText())) {
      case SettingsWindowRoute::recorder:
      case SettingsWindowRoute::focusSearch:
      case SettingsWindowRoute::clearedSearch: return;
      case SettingsWindowRoute::close: performClose(); return;
      case SettingsWindowRoute::dispatch:
        // The result list comes first, then the themes pane; each takes the key just when it
        // applies to the focused view. What neither takes leaves the switch and goes the normal
        // way.
        if (content_->moveResult(event.key, firstResponder())) return;
        if (settings_ui::themesPaneMove(event.key, firstResponder())) return;
        break;
    }
  }
  Window::sendEvent(event);
}

// ---- The content

SettingsWindowContent::SettingsWindowContent(SettingsModel& model, SettingsNavigation& navigation,
                                             std::vector<SettingsPaneEntry> panes, SettingsPanesModel* panesModel,
                                             std::string locale, DesktopFacilities desktop)
    : View(Rect{}),
      model_(model),
      navigation_(navigation),
      panesModel_(panesModel),
      view_(std::make_unique<SettingsView>(model, navigation, std::move(panes), panesModel, locale, desktop)),
      locale_(std::move(locale)) {
  // The containers are created once and kept; rebuild() replaces their elements and hides those
  // not in use. Scroll views and the search field therefore stay the same objects from one rebuild
  // to the next.
  sidebarTop_ = std::make_shared<StackView>(column(M::sidebarSpacing));
  searchField_ = std::make_shared<platform::SearchField>();
  searchField_->setPlaceholder(std::string(GlobalSettingsSearchField::placeholder));
  searchField_->setIdentifier(std::string(GlobalSettingsSearchField::identifier));
  searchField_->setAccessibilityLabel(std::string(GlobalSettingsSearchField::accessibilityLabel));
  searchCoordinator_ = std::make_unique<GlobalSettingsSearchField::Coordinator>(view_->searchField());
  searchCoordinator_->connect(*searchField_);
  sidebarScroll_ = std::make_shared<platform::ScrollView>();
  sidebarList_ = std::make_shared<StackView>(column(M::pageListSpacing));
  sidebarScroll_->setDocumentView(sidebarList_);
  aboutEntry_ = std::make_shared<StackView>(column());
  header_ = std::make_shared<StackView>(column(M::headerSpacing, EdgeInsets::all(M::headerMargin)));
  pageScroll_ = std::make_shared<platform::ScrollView>();
  page_ = std::make_shared<StackView>(column(M::pageSpacing, {0, M::pageMargin, M::pageMargin, M::pageMargin}));
  pageScroll_->setDocumentView(page_);
  fixedPage_ = std::make_shared<StackView>(column(0, {0, M::pageMargin, M::pageMargin, M::pageMargin}));
  status_ = std::make_shared<StackView>(column());
  resultsHeader_ = std::make_shared<StackView>(column(M::resultsSpacing, {M::headerMargin, M::pageMargin, 0, M::pageMargin}));
  resultsScroll_ = std::make_shared<platform::ScrollView>();
  results_ = std::make_shared<StackView>(column(M::resultListSpacing));
  resultsScroll_->setDocumentView(results_);
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           sidebarTop_, sidebarScroll_, aboutEntry_, header_, pageScroll_, fixedPage_, status_, resultsHeader_,
           resultsScroll_}) {
    addSubview(view);
  }
  // Tab walks the sidebar (search, pages, About), then the page.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{sidebarTop_, sidebarScroll_, aboutEntry_})
    view->setKeyViewColumn(0);
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{header_, pageScroll_, fixedPage_, status_,
                                                                        resultsHeader_, resultsScroll_}) {
    view->setKeyViewColumn(1);
  }
  // Capturing this is sound here because the content owns view_, which holds the callback.
  view_->revealScroll = [this](const std::string& id) { revealWhenLaidOut(id); };
  // The observers mark and do not rebuild. A token is kept for each so that the destructor can
  // unregister it; the panes model is optional, and both places test for it.
  modelToken_ = model_.addObserver([this] { setNeedsRebuild(); });
  navigationToken_ = navigation_.addObserver([this] { setNeedsRebuild(); });
  if (panesModel_ != nullptr) panesToken_ = panesModel_->addObserver([this] { setNeedsRebuild(); });
}

SettingsWindowContent::~SettingsWindowContent() {
  model_.removeObserver(modelToken_);
  navigation_.removeObserver(navigationToken_);
  if (panesModel_ != nullptr) panesModel_->removeObserver(panesToken_);
}

// Several changes before the next layout cost one rebuild, since they set the same flag.
void SettingsWindowContent::setNeedsRebuild() {
  dirty_ = true;
  setNeedsLayout();
}

// Null means that the id was not built on this page or that its view has since gone. The map holds
// weak references, so the pointer is good just as long as the view tree keeps the view; look it up
// again instead of storing it.
platform::View* SettingsWindowContent::targetView(const std::string& id) const {
  const auto found = targetViews_.find(id);
  return found == targetViews_.end() ? nullptr : found->second.lock().get();
}

// A reveal can be asked for before the target has a frame, or even a view, so it is noted here and
// done at the end of layout(). A second request before then replaces the first. The token ties the
// request to the navigation's current reveal, with 0 if there is none.
void SettingsWindowContent::revealWhenLaidOut(const std::string& id) {
  const auto& reveal = navigation_.reveal();
  pendingReveal_ = PendingReveal{id, reveal ? reveal->token : 0};
  setNeedsLayout();
}

void SettingsWindowContent::focusRevealed(const std::string& id, uint64_t token) {
  // The focus moves in a later turn of the main queue, not in the middle of the layout that calls
  // this. By then the content may be gone, off its window or showing a newer reveal, hence the
  // weak reference and the token check: a request with token 4 does nothing once the reveal
  // carries token 5.
  platform::DispatchQueue::main().async([weak = weak_from_this(), id, token] {
    auto self = std::static_pointer_cast<SettingsWindowContent>(weak.lock());
    if (!self || self->window() == nullptr) return;
    const auto& reveal = self->navigation_.reveal();
    if (!reveal || reveal->token != token) return;
    platform::View* target = self->targetView(id);
    // The marker must sit in this same window, since a window can make just its own views first
    // responder.
    if (platform::View* marker = target != nullptr ? settings_ui::targetMarker(*target) : nullptr;
        marker != nullptr && marker->window() == self->window()) {
      self->window()->makeFirstResponder(marker);
    }
  });
}

// Makes the context the element builders work with. The pointers lead to members of this content,
// so disclosure, markers, target views and appearance outlast a single rebuild; rebuild() clears
// them when the page changes.
SettingsBuild SettingsWindowContent::build() {
  SettingsBuild build{model_, navigation_, panesModel_};
  build.window = window();
  // The weak reference lets a builder's view call this late, when the content may already be gone.
  build.invalidate = [weak = weak_from_this()] {
    if (auto self = std::static_pointer_cast<SettingsWindowContent>(weak.lock())) self->setNeedsRebuild();
  };
  build.revealScroll = [this](const std::string& id) { revealWhenLaidOut(id); };
  // Seconds on the steady clock since start_, so a change of the system time cannot make it jump.
  build.now = [this] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); };
  build.disclosed = &disclosed_;
  build.markers = &markers_;
  build.targetViews = &targetViews_;
  build.appeared = &appeared_;
  build.locale = locale_;
  return build;
}

std::vector<Element> SettingsWindowContent::sidebarElements() {
  std::vector<Element> entries;
  for (const auto& entry : view_->sidebar()) entries.push_back(sidebarEntry(entry, view_.get()));
  return entries;
}

std::vector<Element> SettingsWindowContent::pageElements(SettingsBuild& build) {
  std::vector<Element> items;
  int index = 0;
  for (const SettingsView::PageItem& item : view_->page()) {
    // The index advances also for an item that yields no element. If the second of three is left
    // out, the third is still item-2, and its key does not change when the second appears.
    const std::string key = "item-" + std::to_string(index++);
    std::optional<Element> element;
    if (auto* const* section = std::get_if<SettingsSectionView*>(&item.content)) {
      element = settings_ui::section(build, **section, key);
    } else if (const auto* pane = std::get_if<SettingsView::PaneItem>(&item.content)) {
      element = settings_ui::pane(build, *pane, key);
    } else if (const auto* group = std::get_if<SettingsView::GroupItem>(&item.content)) {
      // A group whose pane gives no content is dropped as a whole, so no title is left standing
      // alone.
      if (auto content = settings_ui::pane(build, group->content, "content")) {
        element = platform::vstack(SettingsSections::id(group->section), column(10),
                                   {settings_ui::headline("title", std::string(SettingsSections::title(group->section)))
                                        .with({.margin = {0, 2, 0, 0}}),
                                    std::move(*content)});
      }
    }
    if (!element) continue;
    // The target wraps the finished element, so a reveal finds a group together with its title.
    if (item.target) element = settings_ui::target(build, *item.target, std::move(*element));
    items.push_back(std::move(*element));
  }
  return items;
}

std::vector<Element> SettingsWindowContent::resultElements() {
  std::vector<Element> rows;
  SettingsView* view = view_.get();
  for (const SettingsView::ResultRow& row : view_->results()) {
    StackView::Style style = column(0);
    if (row.highlighted) {
      style.background = {StackView::Background::Kind::fill, 0.21, 0.52, 0.89, M::highlightOpacity, M::resultCornerRadius,
                          1};
    }
    // The row's name is its target id, which lets a row be recognised when the list changes. The
    // handler copies the row because the list it came from ends with this rebuild.
    rows.push_back(platform::vstack(
        row.target.id, style,
        {Element::of<platform::Button>("button", [row, view](platform::Button& button) {
          button.setTitle(row.target.title);
          button.setSubtitle(row.target.path());
          button.setLeadingContent(true);
          button.setStyle(platform::Button::Style::borderless);
          button.setAccessibilityLabel(row.accessibilityLabel);
          button.setIdentifier("settings-result-" + row.target.id);
          button.setAccessibilitySelected(row.highlighted);
          button.onAction = [view, row] { view->clickResult(row); };
        })}));
  }
  return rows;
}

bool SettingsWindowContent::moveResult(const platform::KeyEvent& key, const platform::Responder* focused) {
  // XKB key codes (evdev + 8).
  constexpr uint16_t kUp = 111, kDown = 116;
  const uint32_t chord = platform::kModifierShift | platform::kModifierControl | platform::kModifierOption |
                         platform::kModifierCommand;
  // An arrow with shift, control, option or command is left to others; further flags outside this
  // mask do not matter.
  if ((key.keyCode != kUp && key.keyCode != kDown) || (key.modifierFlags & chord) != 0) return false;
  const auto* view = dynamic_cast<const platform::View*>(focused);
  // The arrows move the selection just while the focus is inside a visible result list. A null or
  // non-view responder fails the cast and ends here too.
  if (view == nullptr || resultsScroll_->isHidden() || !view->isDescendantOf(*results_)) return false;
  view_->move(key.keyCode == kUp ? SettingsView::Move::up : SettingsView::Move::down);
  // The key counts as used even if the selection could not move further, so it does not go on to
  // scroll something.
  return true;
}

void SettingsWindowContent::rebuild() {
  // A pass can trigger calls that lead back here. The running loop sees the change through dirty_,
  // so the inner call can return at once.
  if (rebuilding_) return;
  rebuilding_ = true;
  // A rebuild that changes the models (a pane coming on screen asks for
  // its state) gets one more pass; no more, so that it cannot spin.
  for (int pass = 0; pass < 2 && (pass == 0 || dirty_); ++pass) {
    // Cleared before the elements are built, so that a change made during the pass sets it again
    // and is noticed by the loop condition. A change made in the second pass stays marked for the
    // next layout.
    dirty_ = false;
    const SettingsDestination destination = navigation_.destination();
    // State belonging to the previous page must not reach the new one, where ids could match by
    // chance. This comes before the elements are built, as they fill the same containers again.
    if (shownPage_ != destination) {
      shownPage_ = destination;
      disclosed_.clear();
      markers_.clear();
      targetViews_.clear();
      appeared_.clear();
      pageScroll_->scrollTo(0);
      centreSidebar_ = true;
    }
    SettingsBuild context = build();
    SettingsView* view = view_.get();
    // The element hands back the existing field instead of making one, so the typed text, the
    // cursor and the focus survive a rebuild during typing.
    auto search = searchField_;
    sidebarTop_->setElements({
        settings_ui::text("product", std::string(SettingsView::productName), Font{15, Font::Weight::semibold})
            .with({.margin = {M::productNameInsetTop, M::productNameInsetX, 0, M::productNameInsetX}}),
        Element::of<platform::SearchField>("search", {}, [search] { return search; })
            .with({.height = M::searchFieldHeight}),
    });
    searchCoordinator_->update(view_->searchField(), searchField_);
    sidebarList_->setElements(sidebarElements());
    aboutEntry_->setElements({sidebarEntry(view_->aboutEntry(), view).with(
        {.height = 30, .align = StackItem::Align::fill, .margin = {0, 0, 0, 0}})});

    const SettingsView::Content content = view_->content();
    const bool searching = content == SettingsView::Content::searchResults;
    // Themes is recognised as a page that does not scroll. The test for the page kind is needed
    // because About does not scroll either, yet it is shown through page_.
    const bool themes = content == SettingsView::Content::page && !view_->pageScrolls();
    if (searching) {
      std::vector<Element> heading{settings_ui::text("heading", std::string(SettingsView::searchHeading),
                                                     Font{26, Font::Weight::bold}, settings_ui::Color::primary, false, true)};
      const auto rows = resultElements();
      if (rows.empty()) {
        heading.push_back(settings_ui::text("none", std::string(SettingsView::noResults), Font::body(),
                                            settings_ui::Color::secondary));
        heading.push_back(settings_ui::button("clear", std::string(SettingsView::clearSearchTitle),
                                              [view] { view->clearSearch(); })
                              .with({.align = StackItem::Align::leading}));
      }
      resultsHeader_->setElements(heading);
      results_->setElements(rows);
      // At the start of a search no row counts as shown, so layout() brings the selected one into
      // sight even if its index equals that of the last search.
      if (!shownSearching_) shownResult_ = -1;
    } else {
      std::vector<Element> page = pageElements(context);
      if (const auto header = view_->header()) {
        header_->setElements({settings_ui::text("title", header->title, Font{26, Font::Weight::bold},
                                                settings_ui::Color::primary, false, true),
                              settings_ui::text("subtitle", header->subtitle, Font::body(), settings_ui::Color::secondary)});
      }
      if (themes) {
        // The pane scrolls itself, so it has to fill the fixed area instead of taking its natural
        // height.
        for (auto& element : page) element.item.grows = true;
        fixedPage_->setElements(page);
        // The stack not in use is emptied, so the views of the page before do not live on in a
        // hidden container.
        page_->setElements({});
      } else {
        page_->setElements(page);
        fixedPage_->setElements({});
      }
      // Without a status the old elements may stay, since the container is hidden below; the
      // header is treated the same way.
      if (const auto status = view_->statusLine()) {
        status_->setElements(
            {settings_ui::divider("divider", 0),
             Element::of<platform::Label>("status", [text = *status](platform::Label& label) {
               label.setText(text);
               label.setFont(Font::caption());
               label.setColor(settings_ui::Color::secondary);
               label.setWraps(true);
               label.setSelectable(true);
               label.setIdentifier(std::string(SettingsView::statusIdentifier));
             }).with({.margin = EdgeInsets::all(M::statusMargin)})});
      }
    }
    shownSearching_ = searching;
    header_->setHidden(searching || !view_->header());
    pageScroll_->setHidden(searching || themes);
    fixedPage_->setHidden(searching || !themes);
    status_->setHidden(searching || !view_->statusLine());
    resultsHeader_->setHidden(!searching);
    resultsScroll_->setHidden(!searching || view_->results().empty());
  }
  rebuilding_ = false;
  // A new page or result list is measured again: the scroll views keep
  // their frames, which alone would lay them out.
  pageScroll_->setNeedsLayout();
  resultsScroll_->setNeedsLayout();
  setNeedsLayout();
  setNeedsDisplay();
}

// The order matters: a pending rebuild first, as it decides the heights and what is hidden, then
// the frames, and last the scrolls. The sidebar is 196 wide with margins of 12, which leaves 172
// for its contents.
void SettingsWindowContent::layout() {
  if (dirty_) rebuild();
  const Rect b = bounds();
  const double sidebarWidth = M::sidebarWidth;
  const double margin = M::sidebarMargin;
  const double innerWidth = sidebarWidth - 2 * margin;
  const double topHeight = fittedHeight(*sidebarTop_, innerWidth);
  sidebarTop_->setFrame({{margin, margin}, {innerWidth, topHeight}});
  const double aboutHeight = fittedHeight(*aboutEntry_, innerWidth);
  aboutEntry_->setFrame({{margin, b.size.height - margin - aboutHeight}, {innerWidth, aboutHeight}});
  const double listTop = margin + topHeight + M::sidebarSpacing;
  // The list takes what the top and About leave. With a window height of 600, a top of 60 and an
  // About entry of 30, it runs from 12 + 60 + 16 = 88 to 600 - 12 - 30 - 16 = 542, so it is 454
  // high. In a very low window the height stops at 0.
  const double listBottom = b.size.height - margin - aboutHeight - M::sidebarSpacing;
  sidebarScroll_->setFrame({{margin, listTop}, {innerWidth, std::max(0.0, listBottom - listTop)}});

  // One point is left free for the divider that draw() paints, so the content starts at 197.
  const double x = sidebarWidth + 1;
  const double width = std::max(0.0, b.size.width - x);
  double y = 0;
  if (!header_->isHidden()) {
    const double height = fittedHeight(*header_, width);
    header_->setFrame({{x, 0}, {width, height}});
    y = height;
  }
  double bottom = b.size.height;
  if (!status_->isHidden()) {
    const double height = fittedHeight(*status_, width);
    status_->setFrame({{x, bottom - height}, {width, height}});
    bottom -= height;
  }
  // Header and status keep their heights and the page gets the rest: with 600 in all, a header of
  // 90 and a status line of 60, it spans 90 to 540. Both page containers get this frame, although
  // at most one is visible.
  const Rect body{{x, y}, {width, std::max(0.0, bottom - y)}};
  pageScroll_->setFrame(body);
  fixedPage_->setFrame(body);
  if (!resultsHeader_->isHidden()) {
    const double height = fittedHeight(*resultsHeader_, width);
    resultsHeader_->setFrame({{x, 0}, {width, height}});
    // Results replace the header and status line, so they start from the top of the column and not
    // from y. A heading of 80 puts the list at 96, and a height of 600 then leaves 600 - 96 - 24 =
    // 480 for it.
    const double top = height + M::resultsSpacing;
    resultsScroll_->setFrame({{x + M::pageMargin, top},
                              {std::max(0.0, width - 2 * M::pageMargin), std::max(0.0, b.size.height - top - M::pageMargin)}});
  }

  // Scrolls that need the frames of the subtree.
  if (centreSidebar_) {
    centreSidebar_ = false;
    // The rows have no valid frames until the list itself is laid out, and the scroll position is
    // computed from them.
    layoutTree(*sidebarScroll_);
    const auto entries = sidebarList_->arrangedSubviews();
    const auto sidebar = view_->sidebar();
    // Views and entries are matched by position, since sidebarElements() makes one element for
    // each entry in the same order. Both sizes bound the loop in case the two differ.
    for (size_t i = 0; i < entries.size() && i < sidebar.size(); ++i) {
      if (sidebar[i].current) sidebarScroll_->scrollToView(*entries[i], true);
    }
  }
  if (pendingReveal_) {
    // The request is taken out before it is served, so one that arrives meanwhile is kept for the
    // next layout.
    const PendingReveal reveal = *std::exchange(pendingReveal_, std::nullopt);
    layoutTree(*pageScroll_);
    if (platform::View* marked = targetView(reveal.id); marked != nullptr && !pageScroll_->isHidden())
      pageScroll_->scrollToView(*marked, true);
    // Called even when no view was found or the page is hidden; the focus step looks the target up
    // again for itself.
    focusRevealed(reveal.id, reveal.token);
  }
  // Scrolls just when the selection has changed since the last layout, so other layouts leave the
  // user's own scrolling alone.
  if (!resultsScroll_->isHidden() && shownResult_ != navigation_.selectedResult()) {
    shownResult_ = navigation_.selectedResult();
    layoutTree(*resultsScroll_);
    const auto rows = results_->arrangedSubviews();
    // A selection of 0 is possible with no rows, so the index is checked before use.
    if (shownResult_ >= 0 && size_t(shownResult_) < rows.size())
      resultsScroll_->scrollToView(*rows[size_t(shownResult_)], false);
  }
}

void SettingsWindowContent::draw(const Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const Rect b = bounds();
  // The sidebar's material and the content's window background, in the
  // desktop's appearance as the labels on them are.
  const bool dark = platform::DesktopAppearance::isDark();
  // Each value serves as red, green and blue alike, so these are greys; the line is white on dark
  // and black on light, drawn at an opacity of 0.12.
  const double sidebar = dark ? 0.19 : 0.93, content = dark ? 0.14 : 0.98, line = dark ? 1 : 0;
  cairo_set_source_rgb(cr, sidebar, sidebar, sidebar);
  cairo_rectangle(cr, 0, 0, M::sidebarWidth, b.size.height);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, content, content, content);
  cairo_rectangle(cr, M::sidebarWidth + 1, 0, b.size.width - M::sidebarWidth - 1, b.size.height);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, line, line, line, 0.12);
  cairo_rectangle(cr, M::sidebarWidth, 0, 1, b.size.height);
  cairo_fill(cr);
  // The line above the About entry.
  const double aboveAbout = aboutEntry_->frame().minY() - M::sidebarSpacing / 2;
  cairo_rectangle(cr, M::sidebarMargin + 10, aboveAbout, M::sidebarWidth - 2 * M::sidebarMargin - 20, 1);
  cairo_fill(cr);
}

}  // namespace orvane
