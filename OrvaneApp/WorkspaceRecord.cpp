/*
 * Converts workspace records and their versioned list to JSON and back. Reading goes through one
 * field reader that carries any failure along, and finish() turns the outcome into the result. The
 * keys must stay the same in both directions.
 */
#include "OrvaneApp/WorkspaceRecord.h"

#include "OrvaneApp/TerminalRecord.h"

namespace orvane {

JsonOut WorkspaceRecord::toJSON() const {
  JsonOut out = JsonOut::object();
  out["id"] = TerminalID::string(id);
  out["name"] = name;
  // Empty optionals are written as explicit nulls, so the key is present in every record.
  out["title"] = title ? JsonOut(*title) : JsonOut(nullptr);
  out["window"] = window;
  out["windowName"] = windowName ? JsonOut(*windowName) : JsonOut(nullptr);
  out["index"] = index;
  out["selected"] = selected;
  out["columns"] = columns;
  out["panes"] = panes;
  out["focusedPane"] = focusedPane ? JsonOut(TerminalID::string(*focusedPane)) : JsonOut(nullptr);
  return out;
}

Decoded<WorkspaceRecord> WorkspaceRecord::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  WorkspaceRecord record;
  std::string id = in.text("id");
  // Parses the ID only when its text was read, so an earlier failure is not followed by a second
  // one about the ID's form.
  if (!in.failed()) {
    if (auto parsed = TerminalID::uuid(id)) record.id = *parsed;
    else in.fail("Invalid workspace ID");
  }
  record.name = in.text("name");
  record.title = in.optionalText("title");
  record.window = in.integer("window");
  record.windowName = in.optionalText("windowName");
  record.index = in.integer("index");
  record.selected = in.flag("selected");
  record.columns = in.integer("columns");
  record.panes = in.integer("panes");
  // Unlike the record's own ID, a pane ID that does not parse raises no failure here; the field
  // just ends up empty.
  if (auto focused = in.optionalText("focusedPane")) record.focusedPane = TerminalID::uuid(*focused);
  return in.finish(std::move(record));
}

JsonOut WorkspaceList::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["workspaces"] = jsonArray(workspaces);
  return out;
}

Decoded<WorkspaceList> WorkspaceList::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  WorkspaceList list;
  list.version = in.integer("version");
  list.workspaces = in.records<WorkspaceRecord>("workspaces");
  return in.finish(std::move(list));
}

}  // namespace orvane
