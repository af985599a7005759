/*
 * Converts the terminal records, their remote hosts and their forwards to JSON and back. Writers
 * leave out optional values that are not set, and readers accept their absence, so the two
 * directions must be changed together. Each reader pulls its fields through one QueryCodec::Fields
 * object and hands the finished value to its finish(). A list nests the records, and a record
 * nests its host and forwards.
 */
#include "OrvaneApp/TerminalRecord.h"

#include <algorithm>

namespace orvane {

JsonOut TerminalRemoteHost::toJSON() const {
  JsonOut out = JsonOut::object();
  out["host"] = host;
  if (user) out["user"] = *user;
  if (workingDirectory) out["workingDirectory"] = *workingDirectory;
  if (kind) out["kind"] = *kind;
  return out;
}

Decoded<TerminalRemoteHost> TerminalRemoteHost::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  TerminalRemoteHost host;
  host.host = in.text("host");
  host.user = in.optionalText("user");
  host.workingDirectory = in.optionalText("workingDirectory");
  host.kind = in.optionalText("kind");
  return in.finish(std::move(host));
}

std::string TerminalForward::localURL(int64_t port) { return "http://localhost:" + std::to_string(port) + "/"; }

JsonOut TerminalForward::toJSON() const {
  JsonOut out = JsonOut::object();
  out["remote"] = remote;
  out["localPort"] = localPort;
  out["url"] = url;
  if (sharedConnection) out["sharedConnection"] = *sharedConnection;
  return out;
}

Decoded<TerminalForward> TerminalForward::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  TerminalForward forward;
  forward.remote = in.text("remote");
  forward.localPort = in.integer("localPort");
  forward.url = in.text("url");
  forward.sharedConnection = in.optionalFlag("sharedConnection");
  return in.finish(std::move(forward));
}

// The retired web kind is still accepted here; kindFilter then turns it into the preview kind, so
// a request using the old name filters for the current one.
bool TerminalRecord::isAcceptedKind(std::string_view kind) {
  return kind == terminalKind || kind == previewKind || kind == retiredWebKind;
}

std::string TerminalRecord::kindFilter(std::string_view kind) {
  return std::string(kind == retiredWebKind ? previewKind : kind);
}

// Returns a copy without the title, directory, URL, remote host and forwards. The ids, kind,
// window, workspace, alias, agent channel and the running and focused flags stay readable.
TerminalRecord TerminalRecord::withholding() const {
  TerminalRecord out = *this;
  // The title is emptied and not dropped, because it is a plain string that toJSON writes in every
  // case.
  out.title.clear();
  out.workingDirectory.reset();
  out.url.reset();
  out.remote.reset();
  out.forwards.clear();
  out.withheld = true;
  return out;
}

// Orders by local port. The sort is stable, so forwards with the same port keep the order they
// came in.
void TerminalRecord::sortForwards(std::vector<TerminalForward>& forwards) {
  std::stable_sort(forwards.begin(), forwards.end(),
                   [](const TerminalForward& a, const TerminalForward& b) { return a.localPort < b.localPort; });
}

JsonOut TerminalRecord::toJSON() const {
  JsonOut out = JsonOut::object();
  out["id"] = TerminalID::string(id);
  out["kind"] = kind;
  out["window"] = window;
  out["workspace"] = workspace;
  if (workspaceId) out["workspaceId"] = TerminalID::string(*workspaceId);
  if (alias) out["alias"] = *alias;
  out["title"] = title;
  if (workingDirectory) out["workingDirectory"] = *workingDirectory;
  out["commandRunning"] = commandRunning;
  out["focused"] = focused;
  if (remote) out["remote"] = remote->toJSON();
  // An empty list is left out altogether, and fromJSON turns the missing key back into an empty
  // list.
  if (!forwards.empty()) out["forwards"] = jsonArray(forwards);
  if (url) out["url"] = *url;
  if (agentChannel) out["agentChannel"] = *agentChannel;
  // Written only when true; a reader takes a missing key as false.
  if (withheld) out["withheld"] = true;
  return out;
}

Decoded<TerminalRecord> TerminalRecord::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  TerminalRecord record;
  std::string id = in.text("id");
  // The ID is parsed only if its text could be read, so a missing ID is not also reported as an
  // invalid one.
  if (!in.failed()) {
    if (auto parsed = TerminalID::uuid(id)) record.id = *parsed;
    else in.fail("Invalid terminal ID");
  }
  record.kind = in.text("kind");
  record.window = in.integer("window");
  record.workspace = in.text("workspace");
  record.title = in.text("title");
  record.commandRunning = in.flag("commandRunning");
  record.focused = in.flag("focused");
  record.alias = in.optionalText("alias");
  record.workingDirectory = in.optionalText("workingDirectory");
  record.remote = in.optionalRecord<TerminalRemoteHost>("remote");
  record.forwards = in.optionalRecords<TerminalForward>("forwards").value_or(std::vector<TerminalForward>{});
  record.url = in.optionalText("url");
  record.agentChannel = in.optionalText("agentChannel");
  // Unlike the record's own ID, a workspace ID that does not parse leaves the field empty and does
  // not fail the record.
  if (auto workspaceId = in.optionalText("workspaceId")) record.workspaceId = TerminalID::uuid(*workspaceId);
  record.withheld = in.optionalFlag("withheld").value_or(false);
  return in.finish(std::move(record));
}

JsonOut TerminalList::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["terminals"] = jsonArray(terminals);
  return out;
}

Decoded<TerminalList> TerminalList::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  TerminalList list;
  // The version is carried through as read and is not compared with anything here.
  list.version = in.integer("version");
  list.terminals = in.records<TerminalRecord>("terminals");
  return in.finish(std::move(list));
}

}  // namespace orvane
