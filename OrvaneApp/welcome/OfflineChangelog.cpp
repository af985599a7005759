#include "OrvaneApp/welcome/OfflineChangelog.h"

#include <memory>
#include <utility>

namespace orvane {

OfflineChangelog::OfflineChangelog(platform::Window* parent, ChangelogView::Actions actions) {
  // Without a completion of its own, Done dismisses the window.
  actions.onDone = nullptr;
  actions.dismiss = [this] { window_.performClose(); };
  window_.setContentView(std::make_shared<ChangelogView>(ChangelogContent::bundled(), std::move(actions)));
  window_.onReturn = [this] { window_.performClose(); };
  window_.setTransientFor(parent);
  if (parent != nullptr) {
    window_.centerOver(*parent);
  } else {
    window_.center();
  }
}

}  // namespace orvane
