// One workspace of one window, as the workspace listing answers it. Every
// key is always written; an absent title, window name or focused pane is
// null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalID.h"

namespace orvane {

struct WorkspaceRecord {
  Uuid id;
  std::string name;  // the title, or "Workspace N"
  std::optional<std::string> title;
  int64_t window = 0;
  std::optional<std::string> windowName;
  int64_t index = 0;
  bool selected = false;
  int64_t columns = 0;
  int64_t panes = 0;
  std::optional<Uuid> focusedPane;

  bool operator==(const WorkspaceRecord&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<WorkspaceRecord> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<WorkspaceRecord>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v.id("id", self.id, "Invalid workspace ID");
    v("name", self.name);
    v.orNull("title", self.title);
    v("window", self.window);
    v.orNull("windowName", self.windowName);
    v("index", self.index);
    v("selected", self.selected);
    v("columns", self.columns);
    v("panes", self.panes);
    v.orNull("focusedPane", self.focusedPane);
  }
};

struct WorkspaceList {
  int64_t version = 1;
  std::vector<WorkspaceRecord> workspaces;

  bool operator==(const WorkspaceList&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<WorkspaceList> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<WorkspaceList>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("workspaces", self.workspaces);
  }
};

}  // namespace orvane
