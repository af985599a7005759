// What a rail pane card shows of one pane: its name, program and alias,
// where it is, its status rows ordered by urgency (five at most, with a
// count of the rest) and a progress, all made from the pane's sidebar row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/activity/SidebarRailView.h"
#include "OrvaneApp/jobs/ActivityUrgency.h"
#include "OrvaneApp/jobs/TerminalSessionMetadata.h"

namespace orvane {

struct RailPaneCardModel {
  static constexpr size_t itemLimit = 5;

  struct Item {
    ActivityUrgency tone = ActivityUrgency::other;
    std::string text;
    std::string trailing;
    friend bool operator==(const Item&, const Item&) = default;
  };

  std::string name;
  std::string program;  // empty when unknown or the same as the name
  std::optional<std::string> alias;
  std::string location;
  std::string detail;
  std::vector<Item> items;
  int hiddenItems = 0;
  std::optional<TerminalSessionMetadata::Progress> progress;

  RailPaneCardModel() = default;
  explicit RailPaneCardModel(const SidebarRailView::Pane& pane);
  friend bool operator==(const RailPaneCardModel&, const RailPaneCardModel&) = default;
};

}  // namespace orvane
