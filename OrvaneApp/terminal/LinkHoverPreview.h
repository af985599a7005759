// The floating preview of a file link under the pointer while Super, the
// link's modifier, is held: shown a moment after the link is reached,
// gone at the next key, button, scroll, release of the modifier or change
// of the key window. One per terminal view, made on first use.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/FilePreviewPanel.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class TerminalView;

class LinkHoverPreview : public std::enable_shared_from_this<LinkHoverPreview> {
 public:
  static constexpr double kDelay = 0.35;
  static constexpr double kMaxWidth = 400;
  static constexpr double kMaxHeight = 300;
  static constexpr double kPointerGap = 20;

  // Answers the local file a link shows, or none; maybe later.
  using URLSource = std::function<void(std::function<void(std::optional<std::string>)>)>;

  explicit LinkHoverPreview(std::weak_ptr<TerminalView> terminal) : terminal_(std::move(terminal)) {}
  ~LinkHoverPreview() { dismiss(); }
  LinkHoverPreview(const LinkHoverPreview&) = delete;
  LinkHoverPreview& operator=(const LinkHoverPreview&) = delete;

  // The hovered link changed; none: no link, or the modifier is up.
  void update(const std::optional<std::string>& target);
  // Closes everything of the preview; the same link starts none again
  // until it changes.
  void dismiss();
  bool isShowing() const { return panel_ != nullptr; }

  // The panel's frame beside the pointer within `area`: to its right, or
  // to its left where the right has no room, and below it (y grows up).
  static platform::Rect frame(platform::Rect area, platform::Point pointer);

 private:
  void show(const std::string& url);

  std::weak_ptr<TerminalView> terminal_;
  std::optional<std::string> target_;
  std::shared_ptr<bool> pending_;  // true once cancelled
  uint64_t monitor_ = 0;
  std::shared_ptr<void> resignObserver_;
  std::unique_ptr<platform::FilePreviewPanel> panel_;
};

}  // namespace orvane
