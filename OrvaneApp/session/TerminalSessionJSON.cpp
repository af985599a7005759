// The JSON form of a saved session. Readers find keys by name and ignore
// unknown ones; a required key must hold its JSON type (null refused), an
// optional one reads as absent when missing or null. Reading checks no
// limit and no version: validation does.
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {

namespace {

using nlohmann::json;
// A failure travels up as the same SessionError from reader to reader, so the message that decode
// returns is the one made at the point where the read stopped.
template <typename T>
using Read = std::expected<T, SessionError>;

// Deeper trees are refused long before this by validation; the bound keeps
// a damaged file from exhausting the stack of the recursive reader.
constexpr int kMaximumNesting = 200;

// Returns std::unexpected rather than a Read, because it converts to Read<T> for whatever T the
// calling reader yields.
std::unexpected<SessionError> sessionFailure(std::string message) { return std::unexpected(SessionError{std::move(message)}); }

std::unexpected<SessionError> wrongType(std::string_view key, std::string_view type) {
  return sessionFailure("The value of \"" + std::string(key) + "\" is not " + std::string(type) + ".");
}

// The result points into the given object, so it is usable only while that object lives unchanged.
// A key holding null gives nullptr just like a missing key, and this is where that rule for
// optional keys comes from.
const json* member(const json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// Null is reported as a missing key, not as a wrong type: {"version":null} fails with "The key
// "version" is missing."
Read<const json*> required(const json& object, std::string_view key) {
  if (const json* value = member(object, key)) return value;
  return sessionFailure("The key \"" + std::string(key) + "\" is missing.");
}

}  // namespace

// Gives no error text of its own; integer() turns an empty result into a message that names the
// key.
std::optional<int64_t> session_json::integerValue(const json& value) {
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_number_unsigned()) {
    const auto n = value.get<uint64_t>();
    if (n <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return static_cast<int64_t>(n);
    return std::nullopt;
  }
  if (value.is_number_float()) {
    const double n = value.get<double>();
    // A whole number written as a float is accepted, so 2.0 gives 2 while 2.5 gives nothing. The
    // bounds are -2^63 and 2^63: the lower one fits int64_t and is included, the upper one is one
    // past its maximum and is excluded. They must be tested before the cast, which is undefined
    // for a value out of range.
    if (std::isfinite(n) && n == std::trunc(n) && n >= -9.2233720368547758e18 && n < 9.2233720368547758e18)
      return static_cast<int64_t>(n);
  }
  return std::nullopt;
}

namespace {

Read<int64_t> integer(const json& object, std::string_view key) {
  auto value = required(object, key);
  if (!value) return std::unexpected(value.error());
  if (auto n = session_json::integerValue(**value)) return *n;
  return wrongType(key, "an integer");
}

// Integers pass too, so "width":800 reads as 800.0.
Read<double> number(const json& object, std::string_view key) {
  auto value = required(object, key);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_number()) return wrongType(key, "a number");
  return (*value)->get<double>();
}

Read<bool> boolean(const json& object, std::string_view key) {
  auto value = required(object, key);
  if (!value) return std::unexpected(value.error());
  // The type is tested before get because get throws on a mismatch, while these readers report
  // failure by value. Numbers are not converted: 0 is refused, not read as false.
  if (!(*value)->is_boolean()) return wrongType(key, "a Boolean");
  return (*value)->get<bool>();
}

Read<std::string> string(const json& object, std::string_view key) {
  auto value = required(object, key);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_string()) return wrongType(key, "a string");
  return (*value)->get<std::string>();
}

// Optional keys: absent when missing or null, an error when of another type.
template <typename T, typename Reader>
Read<std::optional<T>> optional(const json& object, std::string_view key, Reader reader) {
  // Two layers come back: the outer Read carries an error, the inner optional carries absence.
  // Testing member first is what keeps required(), inside the reader, from turning a missing or
  // null key into an error.
  if (!member(object, key)) return std::optional<T>();
  auto value = reader(object, key);
  if (!value) return std::unexpected(value.error());
  return std::optional<T>(std::move(*value));
}

// Fails in two ways with different messages: a value that is no string is "not a string", a string
// that does not parse is "not a UUID".
Read<SessionUUID> uuid(const json& object, std::string_view key) {
  auto text = string(object, key);
  if (!text) return std::unexpected(text.error());
  if (auto id = SessionUUID::parse(*text)) return *id;
  return sessionFailure("The value of \"" + std::string(key) + "\" is not a UUID.");
}

// Like required(), hands back a pointer into the parent and copies nothing, so the parent must
// outlive its use.
Read<const json*> object(const json& parent, std::string_view key) {
  auto value = required(parent, key);
  if (!value) return value;
  if (!(*value)->is_object()) return wrongType(key, "an object");
  return value;
}

Read<const json*> array(const json& parent, std::string_view key) {
  auto value = required(parent, key);
  if (!value) return value;
  if (!(*value)->is_array()) return wrongType(key, "an array");
  return value;
}

// Lets a chain of reads stop at the first failure.
#define SESSION_TRY(name, expression)                  \
  auto name##_read = (expression);                     \
  if (!name##_read) return std::unexpected(name##_read.error()); \
  auto name = std::move(*name##_read)

// Declared ahead because readSplit and readPaneAt call each other.
Read<TerminalSession::Pane> readPaneAt(const json& value, int nesting);

Read<TerminalSession::Pane> readTerminal(const json& body) {
  // readPaneAt picks the kind with contains, which is also true for a null value, so
  // {"terminal":null} arrives here and is refused as not an object.
  if (!body.is_object()) return wrongType("terminal", "an object");
  SESSION_TRY(directory, string(body, "directory"));
  SESSION_TRY(name, optional<std::string>(body, "name", string));
  SESSION_TRY(title, optional<std::string>(body, "title", string));
  SESSION_TRY(id, optional<SessionUUID>(body, "id", uuid));
  SESSION_TRY(zoom, optional<double>(body, "zoom", number));
  return TerminalSession::Pane{TerminalSession::Terminal{directory, name, title, id, zoom}};
}

// The JSON key of this kind is "web", though the type is called Preview. The url only has to be a
// string here; which addresses are allowed is not looked at.
Read<TerminalSession::Pane> readPreview(const json& body) {
  if (!body.is_object()) return wrongType("web", "an object");
  SESSION_TRY(url, string(body, "url"));
  SESSION_TRY(name, optional<std::string>(body, "name", string));
  SESSION_TRY(id, optional<SessionUUID>(body, "id", uuid));
  SESSION_TRY(zoom, optional<double>(body, "zoom", number));
  SESSION_TRY(root, optional<std::string>(body, "root", string));
  SESSION_TRY(background, optional<std::string>(body, "background", string));
  return TerminalSession::Pane{TerminalSession::Preview{url, name, id, zoom, root, background}};
}

Read<TerminalSession::Pane> readSplit(const json& body, int nesting) {
  if (!body.is_object()) return wrongType("split", "an object");
  SESSION_TRY(ratio, number(body, "ratio"));
  // Both children are looked up before either is followed, so a split without "second" fails
  // before the tree under "first" is walked.
  SESSION_TRY(firstValue, required(body, "first"));
  SESSION_TRY(secondValue, required(body, "second"));
  // Both sides get the same nesting + 1, so the count measures depth and not the number of panes.
  SESSION_TRY(first, readPaneAt(*firstValue, nesting + 1));
  SESSION_TRY(second, readPaneAt(*secondValue, nesting + 1));
  return TerminalSession::Pane{TerminalSession::Split{ratio, std::move(first), std::move(second)}};
}

// The root has nesting 0, so a leaf under 200 splits still reads and one under 201 is refused. The
// test comes before anything else in the call, which is what ends the recursion.
Read<TerminalSession::Pane> readPaneAt(const json& value, int nesting) {
  if (nesting > kMaximumNesting) return sessionFailure("The pane tree is nested too deeply.");
  if (!value.is_object()) return sessionFailure("A pane is not an object.");
  const bool terminal = value.contains("terminal"), web = value.contains("web"), split = value.contains("split");
  // The three flags add up as 0 or 1 each. Other keys do not count, so
  // {"terminal":{...},"note":"x"} passes, while {"terminal":null,"web":{...}} counts two and
  // fails.
  if (terminal + web + split != 1) return sessionFailure("Invalid number of keys found, expected one.");
  // The const operator[] needs a key that exists, and the count above guarantees it: with exactly
  // one kind present, neither terminal nor web means split.
  if (terminal) return readTerminal(value["terminal"]);
  if (web) return readPreview(value["web"]);
  return readSplit(value["split"], nesting);
}

Read<TerminalSession::Canvas::Column> readColumn(const json& value) {
  if (!value.is_object()) return sessionFailure("A column is not an object.");
  SESSION_TRY(width, number(value, "width"));
  SESSION_TRY(layoutValue, required(value, "layout"));
  // Nesting starts again at 0 for each column, so the bound applies to one column's tree and not
  // to the canvas as a whole.
  SESSION_TRY(layout, readPaneAt(*layoutValue, 0));
  SESSION_TRY(pinned, optional<bool>(value, "pinned", boolean));
  return TerminalSession::Canvas::Column{width, std::move(layout), pinned};
}

// Has no object check of its own; readWorkspace obtains the value through object(), which has made
// it.
Read<TerminalSession::Canvas> readCanvas(const json& value) {
  SESSION_TRY(viewportX, number(value, "viewportX"));
  SESSION_TRY(swipeToPan, boolean(value, "swipeToPan"));
  SESSION_TRY(columnsValue, array(value, "columns"));
  TerminalSession::Canvas canvas{viewportX, swipeToPan, {}};
  for (const json& item : *columnsValue) {
    SESSION_TRY(column, readColumn(item));
    canvas.columns.push_back(std::move(column));
  }
  return canvas;
}

// The first bad item fails the whole list, and no partial list is returned. An empty array gives
// an empty vector and not an error.
template <typename T, typename Reader>
Read<std::vector<T>> readList(const json& parent, std::string_view key, Reader reader) {
  SESSION_TRY(items, array(parent, key));
  std::vector<T> out;
  out.reserve(items->size());
  for (const json& item : *items) {
    SESSION_TRY(value, reader(item));
    out.push_back(std::move(value));
  }
  return out;
}

// An empty value leaves the key out instead of writing null. The reader treats both alike, so the
// field comes back empty.
void writeOptional(json& out, std::string_view key, const auto& value) {
  if (value) out[std::string(key)] = *value;
}

// Separate from writeOptional because an id is stored as its text form, which uuid() parses again.
void writeID(json& out, const std::optional<SessionUUID>& id) {
  if (id) out["id"] = id->text();
}

json paneJSON(const TerminalSession::Pane& pane) {
  json body = json::object();
  if (const auto* leaf = pane.terminal()) {
    body["directory"] = leaf->directory;
    writeOptional(body, "name", leaf->name);
    writeOptional(body, "title", leaf->title);
    writeID(body, leaf->id);
    writeOptional(body, "zoom", leaf->zoom);
    // In a json brace list, pairs that start with a string make an object, so this is
    // {"terminal":{...}} and not an array.
    return json{{"terminal", std::move(body)}};
  }
  if (const auto* leaf = pane.preview()) {
    body["url"] = leaf->url;
    writeOptional(body, "name", leaf->name);
    writeID(body, leaf->id);
    writeOptional(body, "zoom", leaf->zoom);
    writeOptional(body, "root", leaf->root);
    writeOptional(body, "background", leaf->background);
    return json{{"web", std::move(body)}};
  }
  // A pane that is neither terminal nor preview must be a split, so the pointer is used untested.
  // The first and second pointers must be set as well.
  const auto& node = *pane.split();
  body["ratio"] = node.ratio;
  body["first"] = paneJSON(*node.first);
  body["second"] = paneJSON(*node.second);
  return json{{"split", std::move(body)}};
}

}  // namespace

namespace session_json {

Read<TerminalSession::Frame> readFrame(const json& value) {
  if (!value.is_object()) return wrongType("frame", "an object");
  SESSION_TRY(x, number(value, "x"));
  SESSION_TRY(y, number(value, "y"));
  SESSION_TRY(width, number(value, "width"));
  SESSION_TRY(height, number(value, "height"));
  SESSION_TRY(scale, optional<double>(value, "scale", number));
  // A scale that is not above zero is dropped instead of failing the read, so "scale":-1 yields
  // the frame without a scale. A scale of the wrong type, such as "2", has already failed above.
  // The negated comparison would also catch NaN.
  if (scale && !(*scale > 0)) scale.reset();
  return TerminalSession::Frame{x, y, width, height, scale};
}

Read<TerminalSession::Pane> readPane(const json& value) { return readPaneAt(value, 0); }

// Keeps the preferences as compact text without interpreting their keys. Since json sorts object
// keys, {"b":1, "a":2} becomes {"a":2,"b":1}, so the text may differ from the input while meaning
// the same.
Read<std::string> readPreferences(const json& value) {
  if (!value.is_object()) return wrongType("preferences", "an object");
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

Read<TerminalSession::Workspace> readWorkspace(const json& value) {
  if (!value.is_object()) return sessionFailure("A workspace is not an object.");
  SESSION_TRY(canvasValue, object(value, "canvas"));
  SESSION_TRY(canvas, readCanvas(*canvasValue));
  SESSION_TRY(focusedPane, integer(value, "focusedPane"));
  SESSION_TRY(title, optional<std::string>(value, "title", string));
  SESSION_TRY(sidebarCollapsed, optional<bool>(value, "sidebarCollapsed", boolean));
  SESSION_TRY(id, optional<SessionUUID>(value, "id", uuid));
  return TerminalSession::Workspace{std::move(canvas), focusedPane, title, sidebarCollapsed, id};
}

Read<TerminalSession::Group> readGroup(const json& value) {
  if (!value.is_object()) return sessionFailure("A window is not an object.");
  SESSION_TRY(workspaces, readList<TerminalSession::Workspace>(value, "workspaces", readWorkspace));
  SESSION_TRY(selectedWorkspace, integer(value, "selectedWorkspace"));
  TerminalSession::Group group{std::move(workspaces), selectedWorkspace, {}, {}, {}};
  // readFrame and readPreferences take the value itself, not a parent and a key, so optional()
  // does not fit and absence is tested here. The inner block also lets both steps use the name
  // read.
  if (const json* frame = member(value, "frame")) {
    SESSION_TRY(read, readFrame(*frame));
    group.frame = read;
  }
  if (const json* preferences = member(value, "preferences")) {
    SESSION_TRY(read, readPreferences(*preferences));
    group.preferences = std::move(read);
  }
  SESSION_TRY(name, optional<std::string>(value, "name", string));
  group.name = std::move(name);
  return group;
}

// The version is read but not compared, so a session of another version decodes and is left for
// isValid to refuse.
Read<TerminalSession> readSession(const json& value) {
  if (!value.is_object()) return sessionFailure("The saved session is not an object.");
  SESSION_TRY(version, integer(value, "version"));
  SESSION_TRY(groups, readList<TerminalSession::Group>(value, "groups", readGroup));
  SESSION_TRY(activeGroup, integer(value, "activeGroup"));
  return TerminalSession{version, std::move(groups), activeGroup};
}

void write(json& out, const TerminalSession::Workspace& workspace) {
  // Starts as an array so that no columns are written as [] and not as null, which array() would
  // refuse.
  json columns = json::array();
  for (const auto& column : workspace.canvas.columns) {
    json item{{"width", column.width}, {"layout", paneJSON(column.layout)}};
    writeOptional(item, "pinned", column.pinned);
    columns.push_back(std::move(item));
  }
  out = json::object();
  out["canvas"] = json{{"viewportX", workspace.canvas.viewportX},
                       {"swipeToPan", workspace.canvas.swipeToPan},
                       {"columns", std::move(columns)}};
  out["focusedPane"] = workspace.focusedPane;
  writeOptional(out, "title", workspace.title);
  writeOptional(out, "sidebarCollapsed", workspace.sidebarCollapsed);
  writeID(out, workspace.id);
}

void write(json& out, const TerminalSession::Group& group) {
  json workspaces = json::array();
  // emplace_back appends a null and returns a reference to it, which the other overload fills in
  // place. The reference is used up before the next append, which may move the elements.
  for (const auto& workspace : group.workspaces) write(workspaces.emplace_back(), workspace);
  out = json::object();
  out["workspaces"] = std::move(workspaces);
  out["selectedWorkspace"] = group.selectedWorkspace;
  if (group.frame) {
    out["frame"] = json{{"x", group.frame->x}, {"y", group.frame->y}, {"width", group.frame->width},
                        {"height", group.frame->height}};
    if (group.frame->scale) out["frame"]["scale"] = *group.frame->scale;
  }
  if (group.preferences) {
    // With exceptions off, unreadable text gives a discarded value, which is not an object. Such
    // text, or JSON of another type such as [1], is written as {}, so bad preferences do not stop
    // the rest of the session from being written.
    json preferences = json::parse(*group.preferences, nullptr, false);
    out["preferences"] = preferences.is_object() ? std::move(preferences) : json::object();
  }
  writeOptional(out, "name", group.name);
}

void write(json& out, const TerminalSession& session) {
  json groups = json::array();
  for (const auto& group : session.groups) write(groups.emplace_back(), group);
  out = json{{"version", session.version}, {"groups", std::move(groups)}, {"activeGroup", session.activeGroup}};
}

}  // namespace session_json

// Success means that the keys and types fit, not that the session is valid; isValid is a separate
// call for the caller to make.
std::expected<TerminalSession, SessionError> TerminalSession::decode(std::string_view text) {
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) return sessionFailure("The saved session is not JSON.");
  return session_json::readSession(value);
}

// Object keys come out sorted and without spaces, so equal sessions give equal text. Validity is
// not checked here. A number that is not finite is dumped as null, which a required key refuses on
// reading.
std::string TerminalSession::encode() const {
  json out;
  session_json::write(out, *this);
  // Texts of a session are valid UTF-8 by the time they are captured;
  // replacement keeps a stray byte from ever failing the write.
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace orvane
