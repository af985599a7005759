// What applying a layout document to a live workspace would do: a plan of
// columns built from existing panes, the names, aliases, titles, zooms and
// backgrounds to set, and one sentence per change; or every reason why the
// document cannot be applied, one per line. A plan only rearranges,
// resizes, renames and restyles panes that exist: it never starts, closes
// or reloads anything.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "OrvaneApp/session/LayoutDocument.h"

namespace orvane::LayoutMatch {

struct Node;
struct NodeSplit {
  double ratio = 0.5;  // the first child's part of the height
  SessionBox<Node> first;
  SessionBox<Node> second;
  friend bool operator==(const NodeSplit&, const NodeSplit&) = default;
};
// The planned split tree of one column: a live pane or a split.
struct Node {
  std::variant<SessionUUID, NodeSplit> value;
  friend bool operator==(const Node&, const Node&) = default;
};

struct Column {
  int64_t characters = 0;     // the document's width
  std::optional<double> keep;  // the live width in points to keep, else size to characters
  Node node;
  bool pinned = false;
  friend bool operator==(const Column&, const Column&) = default;
};

struct Plan {
  std::vector<Column> columns;
  std::optional<std::string> name;        // absent keeps the name
  std::optional<std::string> windowName;  // absent keeps it, empty removes it
  std::map<SessionUUID, std::string> aliases;
  std::map<SessionUUID, std::string> titles;
  std::map<SessionUUID, double> zooms;
  std::map<SessionUUID, LayoutDocument::Background> backgrounds;
  std::vector<std::string> changes;
};

// `live` is the workspace as it is captured now, `name` its display name,
// `characters` the present width of a live column in characters of its
// top pane, and `home` what "~" stands for.
std::expected<Plan, LayoutFailure> plan(const LayoutDocument& document, const TerminalSession::Workspace& live,
                                        const std::string& name, const std::optional<std::string>& windowName,
                                        const std::function<double(const TerminalSession::Canvas::Column&)>& characters,
                                        const std::string& home);

}  // namespace orvane::LayoutMatch
