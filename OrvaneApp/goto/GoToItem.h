// One row of the go-to switcher: a pane, a workspace, a command or a line
// of text found in a pane, with what the row draws and what its preview
// lists. Rows fold their searchable text once, when they are made, so that
// ranking on every keystroke only compares folded strings.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace orvane {

struct GoToItem {
  // The order is that of the per-kind sections and of the top hit's
  // tie-break.
  enum class Kind { pane, workspace, command, text };
  static constexpr std::array<Kind, 4> allKinds{Kind::pane, Kind::workspace, Kind::command, Kind::text};

  struct Detail {
    std::string label;
    std::string value;
    friend bool operator==(const Detail&, const Detail&) = default;
  };

  // The fields a row is made from; `id`, `kind` and `title` are needed,
  // the rest may stay at their defaults.
  struct Fields {
    std::string id;
    Kind kind = Kind::pane;
    std::string title;
    std::string tag;
    std::string subtitle;
    std::string path;
    std::string place;
    std::string window;
    std::vector<std::string> keywords;
    std::string accessory;
    bool isCurrent = false;
    bool enabled = true;
    std::string symbol;
    std::vector<Detail> details;
  };

  GoToItem() = default;
  explicit GoToItem(Fields fields);

  std::string id;
  Kind kind = Kind::pane;
  std::string title;
  std::string tag;
  std::string subtitle;  // drawn on the title line for commands
  std::string path;
  std::string place;
  std::string window;
  std::vector<std::string> keywords;
  std::string accessory;  // the keyboard shortcut of a command
  bool isCurrent = false;
  bool enabled = true;
  std::string symbol;  // empty: the kind's own image
  std::vector<Detail> details;
  // Derived: empty for text rows, which arrive already matched.
  std::string searchTitle;
  std::string searchText;

  // Subtitle and path, as the preview shows them.
  std::string summary() const;
  // The accessibility label of the row.
  std::string spoken() const;

  friend bool operator==(const GoToItem&, const GoToItem&) = default;
};

}  // namespace orvane
