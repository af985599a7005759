// Dragging a pane out of the sidebar (its row or its rail button) without
// the system's drag sessions: while the button is down the gesture takes
// the mouse and key events itself, shows a floating picture of the row
// beside the pointer and the list's marker where the pane would land,
// and on release moves the pane to another workspace (a drop on the list)
// or types the pane's identifier into the terminal under the pointer. A
// press that moves less than 5 points is a click. The same loop and
// picture serve the dragging of workspace headers and the navigator.
//
// AppKit runs such a loop nested in the mouse-down; here the gesture is a
// local event monitor plus a 0.05-second timer, so `track` and `follow`
// return at once and the gesture ends on its own.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/appkit/Event.h"
#include "platform/appkit/View.h"

namespace orvane {

class TerminalSidebarView;
class TerminalSidebarPane;

namespace platform {
class Window;
}

struct TerminalSidebarDrag {
  static constexpr double threshold = 5;       // points from the press
  static constexpr double pollSeconds = 0.05;  // feedback refresh without events
  static constexpr double pictureOffset = 12;  // right of and below the pointer
  static constexpr double pictureMaxHeight = 180;
  static constexpr double pictureAlpha = 0.85;
  static constexpr uint16_t escapeKeyCode = 9;  // XKB

  // One press, fed what the monitor takes. Points are in screen
  // coordinates.
  class Gesture {
   public:
    using Update = std::function<void(platform::Point, bool final)>;
    Gesture(platform::Point start, bool dragging, std::function<void()> onClick, Update update)
        : start_(start),
          last_(start),
          dragging_(dragging),
          onClick_(std::move(onClick)),
          update_(std::move(update)) {}
    // False once the gesture has ended.
    bool handle(const platform::Event& event, platform::Point location);
    // No event within the poll interval.
    void idle();
    bool isDragging() const { return dragging_; }
    bool hasEnded() const { return ended_; }
    void cancel() { ended_ = true; }

   private:
    platform::Point start_;
    platform::Point last_;
    bool dragging_;
    bool ended_ = false;
    std::function<void()> onClick_;
    Update update_;
  };

  // The bare loop: runs while `condition` holds.
  static void follow(const platform::Event& event, platform::Window& window, bool dragging,
                     std::function<bool()> condition, std::function<void()> onClick, Gesture::Update update);
  // The same, telling `onEnd` once the gesture has ended in any way
  // (release, Escape, or the condition no longer holding).
  static void followUntilEnd(const platform::Event& event, platform::Window& window, bool dragging,
                             std::function<bool()> condition, std::function<void()> onClick,
                             Gesture::Update update, std::function<void()> onEnd);
  // The drag of a pane from `view` (pictured in `rect`, its top 180 points
  // without one); no list means no marker, scrolling or drop on a list.
  // `onEnd` runs once the press has ended in any way, at once when there
  // is nothing to drag.
  static void track(const std::shared_ptr<platform::View>& pane,
                    const std::shared_ptr<TerminalSidebarView>& list,
                    const std::shared_ptr<platform::View>& view, std::optional<platform::Rect> rect,
                    const platform::Event& event, std::function<void()> onClick,
                    std::function<void()> onDragStart, std::function<void()> onEnd = nullptr);
  // A floating window picturing the view, not yet shown; none when the
  // view cannot be drawn.
  static std::unique_ptr<platform::Window> makePreview(platform::View& view,
                                                       std::optional<platform::Rect> rect);
  // The terminal under a point, in the frontmost window that holds it.
  static TerminalSidebarPane* terminalView(platform::Point screenPoint);

  static platform::Point toScreen(const platform::Window& window, platform::Point locationInWindow);
  static platform::Point fromScreen(const platform::Window& window, platform::Point screenPoint);
};

}  // namespace orvane
