/*
 * Shows a preview of a hovered link's file next to the pointer, after a delay. update() starts the
 * sequence: it watches for input and loss of key status, waits, asks the source for a URL and
 * hands that to show(). dismiss() undoes whichever of these steps has been reached, and a shared
 * flag stops the ones still to come.
 */
#include "OrvaneApp/terminal/LinkHoverPreview.h"

#include <algorithm>

#include "OrvaneApp/terminal/TerminalClipboard.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

using platform::EventType;
using platform::eventMask;

// Escape is 1 in evdev, and XKB codes lie 8 higher.
constexpr uint16_t kEscapeKeyCode = 9;  // XKB

}  // namespace

platform::Rect LinkHoverPreview::frame(platform::Rect area, platform::Point pointer) {
  // Never larger than the area, so the clamps below always have room to work in.
  const double width = std::min(area.size.width, kMaxWidth);
  const double height = std::min(area.size.height, kMaxHeight);
  const double right = area.origin.x + area.size.width, top = area.origin.y + area.size.height;
  double x = pointer.x + kPointerGap;
  // Flips to the pointer's left when the right side is too narrow. With a width of 400, a gap of
  // 10 and an area from 0 to 1000, a pointer at 700 gives 710, which would end at 1110, so x
  // becomes 290.
  if (right < x + width) x = pointer.x - width - kPointerGap;
  x = std::max(area.origin.x, std::min(x, right - width));
  // y grows upwards, so this lies below the pointer; near the bottom edge the clamp pushes it up.
  double y = pointer.y - height - kPointerGap;
  y = std::max(area.origin.y, std::min(y, top - height));
  return {{x, y}, {width, height}};
}

void LinkHoverPreview::update(const std::optional<std::string>& target) {
  // dismiss() leaves target_ alone, so moving on over the same link neither restarts the delay nor
  // brings back a dismissed preview.
  if (target == target_) return;
  dismiss();
  target_ = target;
  if (!target) return;
  const auto terminal = terminal_.lock();
  if (!terminal || terminal->window() == nullptr || !terminal->window()->isKeyWindow()) return;
  std::optional<URLSource> source = terminal->hoverPreviewSource(*target);
  if (!source || !*source) return;

  // Installed before the delay starts, so that a click, key or scroll during the wait cancels the
  // preview too.
  monitor_ = platform::Application::shared().addLocalMonitor(
      eventMask(EventType::leftMouseDown) | eventMask(EventType::rightMouseDown) |
          eventMask(EventType::otherMouseDown) | eventMask(EventType::keyDown) |
          eventMask(EventType::flagsChanged) | eventMask(EventType::scrollWheel),
      [weak = weak_from_this()](const platform::Event& event) -> std::optional<platform::Event> {
        auto self = weak.lock();
        if (!self || (event.type == EventType::flagsChanged &&
                      (event.key.modifierFlags & TerminalView::kLinkModifier) != 0))
          return event;
        // Read before dismiss() clears the panel. Escape is swallowed only if it closed a visible
        // preview; otherwise it goes on to the terminal.
        const bool showing = self->isShowing();
        self->dismiss();
        if (event.type == EventType::keyDown && event.key.keyCode == kEscapeKeyCode && showing) return std::nullopt;
        return event;
      });
  resignObserver_ = terminal->window()->observeResignKey([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->dismiss();
  });

  // Each hover gets its own flag, so a timer left from an earlier link still finds its own one set
  // after a new hover begins.
  auto cancelled = std::make_shared<bool>(false);
  pending_ = cancelled;
  platform::DispatchQueue::main().asyncAfter(
      std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(kDelay)),
      [weak = weak_from_this(), cancelled, source = std::move(*source), link = *target] {
        if (*cancelled) return;
        source([weak, cancelled, link](std::optional<std::string> url) {
          // Nothing dismissed the preview meanwhile, and it is still about this link.
          auto self = weak.lock();
          if (!self || *cancelled || self->target_ != link || self->monitor_ == 0 || !url) return;
          self->show(*url);
        });
      });
}

void LinkHoverPreview::show(const std::string& url) {
  const auto terminal = terminal_.lock();
  platform::Window* window = terminal ? terminal->window() : nullptr;
  const std::optional<platform::Point> point = terminal ? terminal->lastMousePoint() : std::nullopt;
  // A remote file's local copy comes as a path, a local link as a file URL.
  const std::optional<std::string> path = url.starts_with('/') ? url : terminalFileURLPath(url);
  // The delay and the source take time, so the conditions are checked again. The window test must
  // stay first: an expired terminal gives a null window, which keeps the later tests from
  // dereferencing it.
  if (window == nullptr || !terminal->linkHoverCommandHeld() || !window->isKeyWindow() ||
      terminal->isHiddenOrHasHiddenAncestor() || !point || !terminal->bounds().contains(*point) || !path) {
    dismiss();
    return;
  }
  // GTK places a popover by its window, so the window's content is the
  // area it stays in.
  const platform::Rect area{{0, 0}, window->contentRect().size};
  panel_ = platform::FilePreviewPanel::show(*window, frame(area, terminal->convertPointTo(*point, nullptr)), *path);
  // Without a panel there is nothing to close, so the monitor and the observer go as well.
  if (!panel_) dismiss();
}

void LinkHoverPreview::dismiss() {
  // Set before the pointer is dropped, as the timer and the source's callback hold the same flag.
  // Calling this again with nothing active does no harm.
  if (pending_) *pending_ = true;
  pending_.reset();
  if (monitor_ != 0) platform::Application::shared().removeMonitor(monitor_);
  monitor_ = 0;
  resignObserver_.reset();
  panel_.reset();
}

}  // namespace orvane
