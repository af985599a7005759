// Observers of one announcement, each held by the token its owner keeps:
// dropping the token ends the observation. Main thread only; an observer
// may add or drop observers while it runs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace orvane::platform {

class ObserverList {
 public:
  [[nodiscard]] std::shared_ptr<void> add(std::function<void()> observer) {
    auto token = std::make_shared<std::function<void()>>(std::move(observer));
    observers_.push_back(token);
    return token;
  }

  void announce() {
    std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
    const auto copy = observers_;
    for (const auto& weak : copy) {
      if (auto observer = weak.lock()) (*observer)();
    }
  }

 private:
  std::vector<std::weak_ptr<std::function<void()>>> observers_;
};

}  // namespace orvane::platform
