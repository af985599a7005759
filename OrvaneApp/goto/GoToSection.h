// A titled group of switcher results: the top hit, or the rows of one
// kind, with how many matching rows the section limit left out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/goto/GoToItem.h"

namespace orvane {

struct GoToSection {
  std::optional<GoToItem::Kind> kind;  // none: the top hit
  std::vector<GoToItem> items;
  int hiddenCount = 0;

  std::string title() const;
  // "4 of 9" when rows were left out, else empty.
  std::string count() const;

  friend bool operator==(const GoToSection&, const GoToSection&) = default;
};

}  // namespace orvane
