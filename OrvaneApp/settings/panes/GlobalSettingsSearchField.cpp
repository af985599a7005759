// The text, arrow and focus behaviour is the theme field's, bound to the
// navigation; Return is this field's own.
#include "OrvaneApp/settings/panes/GlobalSettingsSearchField.h"

#include "OrvaneApp/settings/model/SettingsNavigation.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

// The closures capture the navigation pointer itself, not `parent`, which may be a temporary that
// is gone when they run. The navigation must therefore outlive the field. `focusRequest()` is read
// once here, so a later request is seen only when `update` builds a new binding.
ThemeSearchField GlobalSettingsSearchField::Coordinator::binding(const GlobalSettingsSearchField& parent) {
  SettingsNavigation* navigation = parent.navigation;
  return {[navigation] { return navigation->query(); },
          [navigation](const std::string& text) {
            navigation->setQuery(text);
            // An edit changes the results, so an index chosen under the old query would point at
            // an unrelated row.
            navigation->setSelectedResult(0);
          },
          navigation->focusRequest(), [navigation](int step) { navigation->moveResult(step); }};
}

GlobalSettingsSearchField::Coordinator::Coordinator(GlobalSettingsSearchField parent)
    : Coordinator(std::move(parent), platform::DispatchQueue::main()) {}

GlobalSettingsSearchField::Coordinator::Coordinator(GlobalSettingsSearchField parent,
                                                    platform::DispatchQueue& queue)
    : parent_(parent), field_(binding(parent), queue) {}

void GlobalSettingsSearchField::Coordinator::update(const GlobalSettingsSearchField& parent,
                                                    const std::shared_ptr<Control>& field) {
  // Replaced along with the binding, so that Return runs the newest `activate`.
  parent_ = parent;
  field_.update(binding(parent), field);
}

void GlobalSettingsSearchField::Coordinator::connect(Control& field) {
  // Both handlers hold `this`, so the coordinator must live as long as the field can call them.
  field.onChange = [this](const std::string& text) { textDidChange(text); };
  field.onCommand = [this](std::string_view selector) { return doCommand(selector); };
}

void GlobalSettingsSearchField::Coordinator::textDidChange(const std::string& text) {
  field_.textDidChange(text);
}

bool GlobalSettingsSearchField::Coordinator::doCommand(std::string_view selector) {
  if (selector == "insertNewline:") {
    // Return counts as consumed even when no `activate` is set.
    if (parent_.activate) parent_.activate();
    return true;
  }
  return field_.doCommand(selector);
}

}  // namespace orvane
