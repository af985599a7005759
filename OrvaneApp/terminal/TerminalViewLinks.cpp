// Links in a terminal's output: what opening one leads to, guarding the
// user against links that could run code; the hovered link's label; and
// the engine's pointer shapes as cursors.
#include "OrvaneApp/terminal/TerminalClipboard.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

using platform::Cursor;

namespace {

// One row of the table that cursor() searches: the engine's number for a shape beside the cursor
// shown for it. Shape 0 has no row, since the search falls back to the arrow.
struct ShapeCursor {
  uint32_t shape;
  Cursor cursor;
};

// The program's shapes in their order (default, context menu, help,
// pointer, progress, wait, cell, crosshair, text, vertical text, alias,
// copy, move, no drop, not allowed, grab, grabbing, all scroll, the
// resizes, zoom in and out); the desktop has a cursor of each name.
constexpr ShapeCursor kShapeCursors[] = {
    {1, Cursor::contextualMenu},       {2, Cursor::help},                 {3, Cursor::pointingHand},
    {4, Cursor::progress},             {5, Cursor::wait},                 {6, Cursor::cell},
    {7, Cursor::crosshair},            {8, Cursor::iBeam},                {9, Cursor::iBeamVertical},
    {10, Cursor::dragLink},            {11, Cursor::dragCopy},            {12, Cursor::move},
    {13, Cursor::noDrop},              {14, Cursor::operationNotAllowed}, {15, Cursor::openHand},
    {16, Cursor::closedHand},          {17, Cursor::allScroll},           {18, Cursor::resizeLeftRight},
    {19, Cursor::resizeUpDown},        {20, Cursor::resizeUp},            {21, Cursor::resizeRight},
    {22, Cursor::resizeDown},          {23, Cursor::resizeLeft},          {24, Cursor::resizeNorthEast},
    {25, Cursor::resizeNorthWest},     {26, Cursor::resizeSouthEast},     {27, Cursor::resizeSouthWest},
    {28, Cursor::resizeEastWest},      {29, Cursor::resizeNorthSouth},    {30, Cursor::resizeNorthEastSouthWest},
    {31, Cursor::resizeNorthWestSouthEast}, {32, Cursor::zoomIn},         {33, Cursor::zoomOut},
};

}  // namespace

// The settings' policy judges the target against the working directory, and terminalLinkOutcome
// turns that decision into what the view does. Without a policy the result is a default-built
// outcome. Clicks and hover previews both pass through here and differ only in the preview flag.
TerminalLinkOutcome TerminalView::linkOutcome(const std::string& target, bool isHyperlink, bool preview) const {
  if (!settings_->linkPolicy) return {};
  const TerminalLinkDecision decision = settings_->linkPolicy->decision(target, workingDirectory_, isHyperlink);
  const bool fileQuickLook = settings_->linkFileAction == TerminalLinkFileAction::quickLook;
  TerminalLinkDesktop* desktop = environment_->linkDesktop();
  // Whether the target is a folder matters only for a real click that would open a file while
  // files are set to quick look. The order of the tests keeps the desktop from being asked
  // otherwise, and from being used when it is null.
  const bool folder = fileQuickLook && !preview && decision.kind == TerminalLinkDecision::Kind::open &&
                      desktop != nullptr && desktop->isFolder(decision.url);
  return terminalLinkOutcome(decision, preview, fileQuickLook, folder);
}

void TerminalView::openLink(const std::string& target, bool isHyperlink, bool preview) {
  dismissLinkHoverPreview();
  // The remote side is asked first. When it takes the link, the local policy never sees the
  // target, whose path would be read against this machine's working directory.
  if (openRemoteLink(target, isHyperlink, preview)) return;
  const TerminalLinkOutcome outcome = linkOutcome(target, isHyperlink, preview);
  // This text is what the alerts show and what Copy Link puts on the pasteboard; the outcome
  // carries the URL that is acted on.
  const std::string display =
      settings_->linkPolicy ? settings_->linkPolicy->displayString(target, workingDirectory_, isHyperlink) : target;
  performLinkOutcome(outcome, display);
}

void TerminalView::performLinkOutcome(const TerminalLinkOutcome& outcome, const std::string& display) {
  using Kind = TerminalLinkOutcome::Kind;
  // An alert runs the main loop, where the pane may close.
  const auto keep = weakSelf().lock();
  TerminalLinkDesktop* desktop = environment_->linkDesktop();
  // Without a desktop nothing happens, not even a beep.
  if (desktop == nullptr) return;
  switch (outcome.kind) {
    case Kind::open:
      if (!desktop->open(outcome.url)) desktop->beep();
      return;
    case Kind::quickLook:
      // The engine is told the pointer has left before the panel opens, so the link does not stay
      // hovered beneath it; the pane then takes the keyboard.
      clearMouseHover();
      if (window() != nullptr) window()->makeFirstResponder(this);
      desktop->quickLook(outcome.url);
      return;
    case Kind::confirm: {
      // The application is looked up before asking, because the question names it. With none found
      // the user gets the blocked alert instead of a choice that leads nowhere.
      const std::optional<std::string> app = desktop->applicationFor(outcome.url);
      if (!app) {
        blockLink("No application can open this link.", display);
        return;
      }
      const size_t chosen = desktop->alert("Open Link from Terminal Output?",
                                           "This link will open in " + *app + ". Only continue if you recognize it.\n\n" +
                                               display,
                                           {"Open Link", "Cancel"}, false, window());
      // The alert answers with the index of the button in the list above: 0 is Open Link, 1 is
      // Cancel.
      if (chosen == 0) desktop->open(outcome.url);
      return;
    }
    case Kind::reveal: {
      // The alert shows a plain path where the URL yields one and the URL itself otherwise. The
      // file manager is given the URL in both cases.
      const std::string path = terminalFileURLPath(outcome.url).value_or(outcome.url);
      const size_t chosen =
          desktop->alert("Show in Files?",
                         "Opening this item could run code, so Orvane will not open it from a link.\n\n" + path,
                         {"Show in Files", "Cancel"}, false, window());
      if (chosen == 0) desktop->showInFileManager(outcome.url);
      return;
    }
    case Kind::show:
      desktop->showInFileManager(outcome.url);
      return;
    case Kind::deny:
      blockLink(outcome.message, display);
      return;
    case Kind::unavailable:
      desktop->beep();
      return;
  }
}

// Called from performLinkOutcome, this runs under the reference held there, so environment_ can
// still be read once the alert returns.
void TerminalView::blockLink(const std::string& message, const std::string& display) {
  TerminalLinkDesktop* desktop = environment_->linkDesktop();
  if (desktop == nullptr) return;
  const size_t chosen =
      desktop->alert("Orvane Blocked This Link", message + "\n\n" + display, {"OK", "Copy Link"}, true, window());
  // Here index 1 is Copy Link and 0 is OK, so the button that acts is the second one, unlike in
  // the alerts above.
  if (chosen != 1) return;
  platform::PasteboardItem item;
  item.setString(platform::kPasteboardTypeString, display);
  TerminalClipboard::write(std::move(item), environment_->pasteboard());
}

// Gives the hover preview a source for the URL to show, or nothing when the target should have no
// preview. A hover knows only the text, so whether it counts as a hyperlink is judged by its
// scheme.
std::optional<LinkHoverPreview::URLSource> TerminalView::hoverPreviewSource(const std::string& target) {
  if (!settings_->linkPolicy) return std::nullopt;
  const bool isHyperlink = settings_->linkPolicy->hasScheme(target);
  std::optional<LinkHoverPreview::URLSource> remote;
  // True means the remote side has settled the matter, even if it left the source empty; the local
  // policy is then not consulted.
  if (remoteHoverPreviewSource(target, isHyperlink, remote)) return remote;
  const TerminalLinkOutcome outcome = linkOutcome(target, isHyperlink, true);
  if (outcome.kind != TerminalLinkOutcome::Kind::quickLook) return std::nullopt;
  // The source holds its own copy of the URL, so it does not depend on the view, and it answers at
  // once.
  return [url = outcome.url](std::function<void(std::optional<std::string>)> answer) { answer(url); };
}

// Called with the link under the pointer, or with nothing once there is none. It updates the hover
// preview, the hovered link kept in the settings, and the panel's label.
void TerminalView::showLinkTarget(const std::optional<std::string>& target) {
  if (!linkHoverPreview_) linkHoverPreview_ = std::make_shared<LinkHoverPreview>(weakSelf());
  // The preview needs the link modifier held; the label further down appears without it.
  linkHoverPreview_->update(linkHoverCommandHeld_ ? target : std::nullopt);
  std::optional<HoveredLink>& hovered = settings_->hoveredLink;
  if (target) {
    hovered = HoveredLink{weakSelf(), *target};
  } else if (hovered) {
    const auto owner = hovered->view.lock();
    // The entry is cleared only by its owner or when the owner is gone. If the pointer goes from
    // pane A to pane B and B reports first, A's late "no link" must leave B's entry alone.
    if (!owner || owner.get() == this) hovered.reset();
  }
  TerminalPanelHost* p = panel();
  if (p == nullptr) return;
  if (!target || !settings_->linkPolicy) {
    p->showLinkPreview(std::nullopt, std::nullopt);
    return;
  }
  std::optional<platform::Point> avoiding;
  // The label is told where the pointer is, in the superview's coordinates, so that it can keep
  // clear of it. The point stays empty when the pointer's position is unknown.
  if (lastMousePoint_ && superview() != nullptr) avoiding = convertPointTo(*lastMousePoint_, superview());
  const bool isHyperlink = settings_->linkPolicy->hasScheme(*target);
  // The remote side may show a resolved path later, while the link is still hovered.
  auto show = [weak = weakSelf(), link = *target, avoiding](std::optional<std::string> text) {
    auto view = weak.lock();
    const std::optional<HoveredLink>& now = view ? view->settings_->hoveredLink : std::nullopt;
    // A late answer is dropped if the view is gone, another pane now owns the hovered link, or
    // this pane hovers a different target.
    if (!now || now->view.lock() != view || now->target != link) return;
    // The panel is looked up again, as the pointer p may be stale by the time the answer comes.
    if (TerminalPanelHost* panel = view->panel()) panel->showLinkPreview(std::move(text), avoiding);
  };
  if (showRemoteLinkTarget(*target, isHyperlink, show)) return;
  p->showLinkPreview(settings_->linkPolicy->displayString(*target, workingDirectory_, isHyperlink), avoiding);
}

// Shapes without a row, such as 0 or a number above 33, give the arrow; shape 8 gives the I-beam.
Cursor TerminalView::cursor(plinket_action_mouse_shape_e shape) {
  for (const ShapeCursor& entry : kShapeCursors) {
    if (entry.shape == shape) return entry.cursor;
  }
  return Cursor::arrow;
}

void TerminalView::setPointer(Cursor cursor) {
  if (cursor == pointerCursor_) return;
  // Stored before the rects are invalidated, because cursorRects() builds them from this field.
  pointerCursor_ = cursor;
  environment_->invalidateCursorRects(*this);
  // New rects alone need not change the cursor under a resting pointer, so it is set directly, but
  // only while the last known point lies in the view. Leaving the pane clears that point.
  if (lastMousePoint_ && bounds().contains(*lastMousePoint_)) environment_->setCursor(*this, cursor);
}

}  // namespace orvane
