// The open viewer windows of one kind (table viewers, image export
// windows): whether another may open, showing a new one, forgetting it the
// moment its window closes, and closing them all at termination.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace orvane {

// A viewer's window controller; it calls onClose once when its window is
// about to close, then clears it.
class SnapshotViewer {
 public:
  virtual ~SnapshotViewer() = default;
  std::function<void()> onClose;
  virtual void showWindow() = 0;
  virtual void close() = 0;
};

template <class Viewer>
class ViewerCoordinator : public std::enable_shared_from_this<ViewerCoordinator<Viewer>> {
 public:
  explicit ViewerCoordinator(int64_t limit) : limit_(limit) {}
  virtual ~ViewerCoordinator() = default;

  int64_t limit() const { return limit_; }
  const std::vector<std::shared_ptr<Viewer>>& viewers() const { return viewers_; }
  bool canShow() const { return static_cast<int64_t>(viewers_.size()) < limit_; }

  // Lists and shows the viewer; the limit is the caller's to ask first.
  std::shared_ptr<Viewer> present(std::shared_ptr<Viewer> viewer) {
    viewers_.push_back(viewer);
    std::weak_ptr<ViewerCoordinator> weakSelf = this->weak_from_this();
    std::weak_ptr<Viewer> weakViewer = viewer;
    viewer->onClose = [weakSelf, weakViewer] {
      auto self = weakSelf.lock();
      auto closing = weakViewer.lock();
      if (!self || !closing) return;
      std::erase_if(self->viewers_, [&](const auto& listed) { return listed.get() == closing.get(); });
    };
    viewer->showWindow();
    return viewer;
  }

  void cleanup() {
    auto copy = viewers_;
    for (const auto& viewer : copy) viewer->close();
    viewers_.clear();
    viewers_.shrink_to_fit();
  }

 private:
  int64_t limit_;
  std::vector<std::shared_ptr<Viewer>> viewers_;
};

}  // namespace orvane
