// A pane and its view are one object: the casts between the two faces,
// with handles that share the view's ownership.
#include "OrvaneApp/ui/DelegatePane.h"

#include "platform/appkit/View.h"

namespace orvane {

platform::View* paneView(const DelegatePane& pane) {
  return dynamic_cast<platform::View*>(&const_cast<DelegatePane&>(pane));
}

std::shared_ptr<platform::View> heldPaneView(const std::shared_ptr<DelegatePane>& pane) {
  platform::View* view = pane ? paneView(*pane) : nullptr;
  return view != nullptr ? view->shared_from_this() : nullptr;
}

std::shared_ptr<DelegatePane> paneFace(platform::View* view) {
  auto* pane = dynamic_cast<DelegatePane*>(view);
  return pane != nullptr ? std::shared_ptr<DelegatePane>(view->shared_from_this(), pane) : nullptr;
}

}  // namespace orvane
