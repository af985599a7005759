/*
 * Words a section's heading and its shown-of-total note from its current fields.
 */
#include "OrvaneApp/goto/GoToSection.h"

namespace orvane {

std::string GoToSection::title() const {
  if (!kind) return "Top Hit";
  switch (*kind) {
    case GoToItem::Kind::pane:
      return "Panes";
    case GoToItem::Kind::workspace:
      return "Workspaces";
    case GoToItem::Kind::command:
      return "Commands";
    case GoToItem::Kind::text:
      return "Text";
  }
  // Reached only by a kind without a case above.
  return {};
}

std::string GoToSection::count() const {
  if (hiddenCount < 1) return {};
  const size_t shown = items.size();
  // Four rows with a hiddenCount of 5 read "4 of 9".
  return std::to_string(shown) + " of " + std::to_string(shown + static_cast<size_t>(hiddenCount));
}

}  // namespace orvane
