/*
 * Follows a mouse press in the sidebar until it proves to be a click or a drag, and carries a
 * dragged pane to its drop. track() builds the callbacks and hands them to followUntilEnd(), whose
 * event monitor and timer feed one Gesture. The gesture calls back with screen points: while
 * dragging, the callback moves a floating picture, scrolls the list and marks the drop target; on
 * release it moves the pane within the list or pastes its identifier into a terminal under the
 * pointer. Release, Escape or a failed condition ends the session, which runs the end callback
 * once and removes monitor and timer.
 */
#include "OrvaneApp/sidebar/TerminalSidebarDrag.h"

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <utility>

#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {

namespace {

using platform::Event;
using platform::EventType;
using platform::Point;
using platform::Rect;
using platform::View;

// Draws a view and its subviews with `cr` mapping the view's bounds.
void drawTree(View& view, cairo_t* cr) {
  if (view.isHidden()) return;
  {
    // The view's own drawing is closed off in this block, so changes it makes to the cairo state
    // do not reach its children.
    cairo_save(cr);
    platform::CairoContextSource source(cr);
    platform::GraphicsContext::Scope scope(&source);
    view.draw(view.bounds());
    cairo_restore(cr);
  }
  for (const auto& child : view.subviews()) {
    if (child->isHidden()) continue;
    const Rect frame = child->frame();
    const Rect b = child->bounds();
    const bool same = child->isFlipped() == view.isFlipped();
    // Maps the child's bounds onto its frame, mirrored in y when the two views count y in opposite
    // directions. For a frame at y = 10, 20 high, with bounds from 0, the child's y = 0 lands at
    // 30 and its y = 20 at 10.
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, 0, 0, same ? 1 : -1, frame.minX() - b.minX(),
                      same ? frame.minY() - b.minY() : frame.minY() + b.size.height + b.minY());
    cairo_save(cr);
    cairo_transform(cr, &m);
    drawTree(*child, cr);
    cairo_restore(cr);
  }
}

// What the floating window shows: the picture, never a mouse target.
class PictureView : public View {
 public:
  // Shares ownership of the surface, so the picture outlives the cairo context it was drawn with.
  PictureView(Rect frame, std::shared_ptr<cairo_surface_t> picture)
      : View(frame), picture_(std::move(picture)) {}
  bool isFlipped() const override { return true; }
  View* hitTest(Point) override { return nullptr; }
  void draw(const Rect&) override {
    cairo_t* cr = platform::GraphicsContext::current();
    if (cr == nullptr) return;
    cairo_set_source_surface(cr, picture_.get(), 0, 0);
    cairo_paint(cr);
  }

 private:
  std::shared_ptr<cairo_surface_t> picture_;
};

// The window of the picture: it never takes the keyboard.
class PictureWindow : public platform::Window {
 public:
  using Window::Window;
  bool canBecomeKeyWindow() const override { return false; }
};

// Recognises the floating window by its content view, so the search for a drop terminal can skip
// it. A window without content gives false.
bool isPicture(const platform::Window& window) {
  return dynamic_cast<const PictureView*>(window.contentView()) != nullptr;
}

constexpr platform::EventMask kLoopEvents = platform::eventMask(EventType::leftMouseUp) |
                                            platform::eventMask(EventType::leftMouseDragged) |
                                            platform::eventMask(EventType::keyDown);

}  // namespace

// Returns true while the gesture goes on. Until the pointer has moved by the threshold, a release
// counts as a click; after that the gesture stays a drag, even if the pointer comes back. Escape
// ends it without calling either callback, and other keys change nothing.
bool TerminalSidebarDrag::Gesture::handle(const Event& event, Point location) {
  if (ended_) return false;
  if (event.type == EventType::keyDown) {
    if (event.key.keyCode == escapeKeyCode) ended_ = true;
    return !ended_;
  }
  if (event.type != EventType::leftMouseUp && event.type != EventType::leftMouseDragged) return true;
  const double distance = std::hypot(location.x - start_.x, location.y - start_.y);
  dragging_ = dragging_ || distance >= threshold;
  last_ = location;
  const bool up = event.type == EventType::leftMouseUp;
  if (!dragging_) {
    if (up) {
      // Set before the callback, so events that arrive while it runs find the gesture ended.
      ended_ = true;
      if (onClick_) onClick_();
    }
    return !ended_;
  }
  if (up) ended_ = true;
  if (update_) update_(location, up);
  return !ended_;
}

// Repeats the last point as a non-final update, so the list can go on scrolling while the pointer
// stands still.
void TerminalSidebarDrag::Gesture::idle() {
  if (!ended_ && dragging_ && update_) update_(last_, false);
}

// Adds the content origin without mirroring y; fromScreen() is the exact inverse.
Point TerminalSidebarDrag::toScreen(const platform::Window& window, Point p) {
  return {window.contentRect().minX() + p.x, window.contentRect().minY() + p.y};
}

Point TerminalSidebarDrag::fromScreen(const platform::Window& window, Point p) {
  return {p.x - window.contentRect().minX(), p.y - window.contentRect().minY()};
}

void TerminalSidebarDrag::follow(const Event& event, platform::Window& window, bool dragging,
                                 std::function<bool()> condition, std::function<void()> onClick,
                                 Gesture::Update update) {
  followUntilEnd(event, window, dragging, std::move(condition), std::move(onClick), std::move(update),
                 nullptr);
}

// The monitor's closure owns the session, while the timer holds it weakly, since the session owns
// the timer and a strong reference would form a cycle. The window is kept as a plain pointer and
// must live as long as events are followed.
void TerminalSidebarDrag::followUntilEnd(const Event& event, platform::Window& window, bool dragging,
                                         std::function<bool()> condition, std::function<void()> onClick,
                                         Gesture::Update update, std::function<void()> onEnd) {
  struct Session {
    Gesture gesture;
    std::function<bool()> condition;
    uint64_t monitor = 0;
    std::unique_ptr<platform::DispatchTimer> timer;
    platform::Window* window;
    std::function<void()> onEnd;
    void end() {
      gesture.cancel();
      // Taking the callback out first makes a second end() harmless: onEnd runs at most once. On a
      // release it comes after the final update or the click, as handle() has returned by then.
      if (auto ended = std::exchange(onEnd, nullptr)) ended();
      platform::Application::shared().removeMonitor(monitor);
      // The timer may be the caller: cancel now, free after this turn.
      if (timer) {
        timer->cancel();
        platform::DispatchQueue::main().async(
            [t = std::shared_ptr<platform::DispatchTimer>(std::move(timer))] {});
      }
    }
  };
  // The start is kept in screen points like all later ones, so the distance stays right if the
  // window itself moves.
  auto session = std::make_shared<Session>(Session{
      Gesture(toScreen(window, event.locationInWindow()), dragging, std::move(onClick), std::move(update)),
      std::move(condition), 0, nullptr, &window, std::move(onEnd)});
  std::weak_ptr<Session> weak = session;
  session->monitor = platform::Application::shared().addLocalMonitor(
      kLoopEvents, [session](const Event& e) -> std::optional<Event> {
        if (session->gesture.hasEnded()) return e;
        // Tested before the window pointer is used below. If it fails, the event goes on to the
        // application as usual.
        if (session->condition && !session->condition()) {
          session->end();
          return e;
        }
        if (!session->gesture.handle(e, toScreen(*session->window, e.locationInWindow()))) session->end();
        // Events of a running gesture are swallowed, including the one that ends it and keys other
        // than Escape.
        return std::nullopt;
      });
  session->timer = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [weak] {
    // The lock also keeps the session alive while end() removes the monitor that owned it.
    auto s = weak.lock();
    if (!s || s->gesture.hasEnded()) return;
    // Checked here as well, so the session ends even when no further event arrives.
    if (s->condition && !s->condition()) {
      s->end();
      return;
    }
    s->gesture.idle();
  });
  const auto period =
      std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(pollSeconds));
  session->timer->schedule(platform::dispatchNow() + period, period);
}

// Views are held weakly, so a drag does not keep a closed pane alive. onEnd also runs when no drag
// can start, so a caller can rely on it for its clean-up.
void TerminalSidebarDrag::track(const std::shared_ptr<View>& pane,
                                const std::shared_ptr<TerminalSidebarView>& list,
                                const std::shared_ptr<View>& view, std::optional<Rect> rect,
                                const Event& event, std::function<void()> onClick,
                                std::function<void()> onDragStart, std::function<void()> onEnd) {
  auto* sidebarPane = dynamic_cast<TerminalSidebarPane*>(pane.get());
  if (sidebarPane == nullptr || !view || view->window() == nullptr) {
    if (onEnd) onEnd();
    return;
  }
  const std::string identifier = sidebarPane->paneIdentifier();
  platform::Window* window = view->window();
  // Shared by the callbacks below. The started flag outlives the picture, so neither a failed nor
  // a removed picture is made again, and onDragStart fires at most once.
  struct Drag {
    std::unique_ptr<platform::Window> picture;
    bool started = false;
  };
  auto drag = std::make_shared<Drag>();
  std::weak_ptr<View> weakPane = pane;
  std::weak_ptr<View> weakView = view;
  std::weak_ptr<TerminalSidebarView> weakList = list;
  // May run twice, on the final update and again at the end; the second run finds nothing left to
  // clear.
  auto finish = [drag, weakList] {
    if (auto l = weakList.lock()) l->showDropTarget(std::nullopt);
    drag->picture.reset();
  };
  auto ended = [finish, onEnd = std::move(onEnd)] {
    finish();
    if (onEnd) onEnd();
  };
  auto update = [=](Point p, bool final) {
    auto paneView = weakPane.lock();
    auto pictured = weakView.lock();
    auto l = weakList.lock();
    if (!paneView) return finish();
    // A release can be the first event past the threshold. It then arrives here with no picture
    // made and onDragStart not called, and the drop still counts.
    if (final) {
      const auto target = l ? l->dropTarget(p, *paneView) : std::nullopt;
      auto* moving = dynamic_cast<TerminalSidebarPane*>(paneView.get());
      if (target) {
        // A terminal pane without an engine surface is not moved. As a target was found, nothing
        // is pasted either.
        const bool noSurface = moving && moving->sidebarKind() == TerminalSidebarPane::Kind::terminal &&
                               !moving->hasEngineSurface();
        if (auto host = l->host(); host && !noSurface)
          host->movePane(paneView, target->workspace, target->before.get());
      } else if (auto* under = terminalView(p)) {
        under->pasteDropped(identifier);
      }
      return finish();
    }
    if (!drag->picture && pictured && !drag->started) {
      drag->picture = makePreview(*pictured, rect);
      drag->started = true;
      if (onDragStart) onDragStart();
    }
    if (drag->picture) {
      // Screen y grows upwards: the top edge stands 12 points below the pointer.
      const double height = drag->picture->contentRect().size.height;
      // With the pointer at y = 500 and a picture 40 high, the origin is 500 - 12 - 40 = 448 and
      // the top edge 488.
      drag->picture->setFrameOrigin({p.x + pictureOffset, p.y - pictureOffset - height});
      drag->picture->orderFront();
    }
    if (l) {
      // Scrolling comes first, so the target is worked out against the list's new position.
      l->scrollDuringDrag(p);
      l->showDropTarget(l->dropTarget(p, *paneView));
    }
  };
  // If the gesture begins with a drag event, it is a drag from the start and onClick can no longer
  // fire.
  const bool startsDragging = event.type == EventType::leftMouseDragged;
  // Ends at once when the pictured view leaves its window.
  auto inWindow = [weakView, window] {
    auto pictured = weakView.lock();
    return pictured && pictured->window() == window;
  };
  followUntilEnd(event, *window, startsDragging, inWindow, std::move(onClick), update, ended);
}

// Renders the view once into an image, so the picture does not follow later changes. Null means an
// empty area or a failed surface; the drag then goes on without a picture.
std::unique_ptr<platform::Window> TerminalSidebarDrag::makePreview(View& view, std::optional<Rect> rect) {
  const Rect area =
      rect ? *rect
           : Rect{view.bounds().origin,
                  {view.bounds().size.width, std::min(view.bounds().size.height, pictureMaxHeight)}};
  // Rounded up so that a fractional edge is not cut off: 99.5 points get 100 pixels.
  const int width = int(std::ceil(area.size.width));
  const int height = int(std::ceil(area.size.height));
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* raw = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(raw) != CAIRO_STATUS_SUCCESS) {
    // Cairo returns an error surface instead of null, and that has to be released too.
    cairo_surface_destroy(raw);
    return nullptr;
  }
  std::shared_ptr<cairo_surface_t> surface(raw, cairo_surface_destroy);
  cairo_t* cr = cairo_create(raw);
  cairo_matrix_t m;
  // Image rows run downwards, so a view whose y grows upwards is mirrored: its maxY becomes row 0.
  if (view.isFlipped()) {
    cairo_matrix_init(&m, 1, 0, 0, 1, -area.minX(), -area.minY());
  } else {
    cairo_matrix_init(&m, 1, 0, 0, -1, -area.minX(), area.maxY());
  }
  cairo_transform(cr, &m);
  drawTree(view, cr);
  cairo_destroy(cr);
  cairo_surface_flush(raw);

  auto panel = std::make_unique<PictureWindow>(Rect{{0, 0}, area.size});
  auto picture = std::make_shared<PictureView>(Rect{{0, 0}, area.size}, surface);
  picture->setAlphaValue(pictureAlpha);
  panel->setContentView(picture);
  return panel;
}

// Windows are tried from the end of the list, and the first visible one that contains the point
// decides. If it has no terminal there, the answer is null, so a drop does not fall through to a
// window behind it.
TerminalSidebarPane* TerminalSidebarDrag::terminalView(Point screenPoint) {
  const auto& windows = platform::Window::windows();
  for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
    platform::Window& window = **w;
    if (!window.isVisible() || isPicture(window) || !window.contentRect().contains(screenPoint)) continue;
    View* content = window.contentView();
    if (content == nullptr) return nullptr;
    // The hit may be a view deep inside the pane, so the search climbs through the superviews to
    // the first terminal pane.
    for (View* hit = window.hitTest(fromScreen(window, screenPoint)); hit != nullptr;
         hit = hit->superview()) {
      auto* pane = dynamic_cast<TerminalSidebarPane*>(hit);
      if (pane != nullptr && pane->sidebarKind() == TerminalSidebarPane::Kind::terminal) return pane;
    }
    return nullptr;
  }
  return nullptr;
}

}  // namespace orvane
