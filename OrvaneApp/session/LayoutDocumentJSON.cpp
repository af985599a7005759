// The JSON form of layout documents. The reader takes keys in field order
// so that the first problem it meets is the one reported, names the place
// of every problem (workspace.columns[0].panes[1].kind), and only once the
// document reads looks for keys it does not know.
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "OrvaneApp/session/LayoutDocument.h"

namespace orvane {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
// A reader hands back either the value it read or one failure whose message is already worded for
// the user, so callers pass failures up unchanged.
template <typename T>
using LayoutRead = std::expected<T, LayoutFailure>;
using Kind = LayoutDocument::Kind;

std::unexpected<LayoutFailure> layoutFailure(std::string message) { return std::unexpected(LayoutFailure{std::move(message)}); }

// An empty place stands for the document's root; the path helpers and the messages both rely on
// that.
std::string placeText(const std::string& place) { return place.empty() ? "the top level" : place; }
// The root adds no leading dot: an empty place and "version" give "version", while "workspace" and
// "id" give "workspace.id".
std::string keyPlace(const std::string& place, std::string_view key) {
  return place.empty() ? std::string(key) : place + "." + std::string(key);
}
// Indexes in a place count from zero, as in JSON paths. The messages of validate() count columns
// from one instead.
std::string indexPlace(const std::string& place, size_t index) { return place + "[" + std::to_string(index) + "]"; }

// Words the second half of a type message. A number is shown with its value, since a number can be
// of the right type and still not fit, as 1.5 for the version does; other values are named by type
// alone.
std::string found(const json& value) {
  if (value.is_null()) return "null";
  if (value.is_number()) return "the number " + value.dump();
  return std::string("a ") + (value.is_boolean() ? "Boolean" : value.type_name());
}

// For a width given as "80" in quotes, this yields: workspace.columns[0].width: expected a number,
// found a string.
std::unexpected<LayoutFailure> layoutWrongType(const std::string& place, std::string_view expected, const json& value) {
  return layoutFailure(placeText(place) + ": expected " + std::string(expected) + ", found " + found(value) + ".");
}

// A required key's value, or the message for a missing key.
LayoutRead<const json*> requiredMember(const json& object, const std::string& place, std::string_view key) {
  // A key that is present with null counts as found here, so "width": null is reported as a wrong
  // type and not as a missing key.
  auto it = object.find(key);
  if (it == object.end()) return layoutFailure(placeText(place) + " needs \"" + std::string(key) + "\".");
  // The pointer leads into the parsed document, which must outlive it and stay unchanged while it
  // is used. decode() holds that document in a local until reading is over.
  return &*it;
}

// Null and absent mean the same for an optional key: both give a null pointer, so the typed
// readers below return an empty optional without a type check.
const json* optionalMember(const json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

LayoutRead<std::optional<std::string>> optionalString(const json& object, const std::string& place, std::string_view key) {
  const json* value = optionalMember(object, key);
  if (!value) return std::optional<std::string>();
  if (!value->is_string()) return layoutWrongType(keyPlace(place, key), "a string", *value);
  return value->get<std::string>();
}

// Integers pass too and are widened, so a share of 2 reads as 2.0. The range is not looked at
// here; checkPane does that.
LayoutRead<std::optional<double>> optionalNumber(const json& object, const std::string& place, std::string_view key) {
  const json* value = optionalMember(object, key);
  if (!value) return std::optional<double>();
  if (!value->is_number()) return layoutWrongType(keyPlace(place, key), "a number", *value);
  return value->get<double>();
}

// Unwraps an expected value into a new variable, or returns its failure from the enclosing
// function. That function must itself return an expected with a LayoutFailure. It expands to
// several statements and declares both name and name_read in the current scope, so it needs braces
// around it under an if or a loop, and a name can be used once per scope.
#define LAYOUT_TRY(name, expression)                            \
  auto name##_read = (expression);                              \
  if (!name##_read) return std::unexpected(name##_read.error()); \
  auto name = std::move(*name##_read)

// The kind is required and matched exactly, case included: "Terminal" is refused with a message
// that quotes it.
LayoutRead<Kind> readKind(const json& object, const std::string& place) {
  LAYOUT_TRY(value, requiredMember(object, place, "kind"));
  const std::string at = keyPlace(place, "kind");
  if (!value->is_string()) return layoutWrongType(at, "a string", *value);
  const auto text = value->get<std::string>();
  if (text == "terminal") return Kind::terminal;
  if (text == "preview") return Kind::preview;
  return layoutFailure(at + ": kind is \"terminal\" or \"preview\", not " + layoutQuoted(text) + ".");
}

// An absent background stays empty and is not turned into system, because validation refuses a
// terminal that has a background at all and must be able to tell the two apart.
LayoutRead<std::optional<LayoutDocument::Background>> readBackground(const json& object, const std::string& place) {
  const json* value = optionalMember(object, "background");
  if (!value) return std::optional<LayoutDocument::Background>();
  const std::string at = keyPlace(place, "background");
  if (!value->is_string()) return layoutWrongType(at, "a string", *value);
  const auto text = value->get<std::string>();
  if (text == "system") return LayoutDocument::Background::system;
  if (text == "orvane") return LayoutDocument::Background::orvane;
  return layoutFailure(at + ": background is \"system\" or \"orvane\", not " + layoutQuoted(text) + ".");
}

// Takes a number by its value and not its spelling: 80 and 80.0 both give 80, and 80.5 is refused.
// The limits of 1 to 5000 are left to validate(), so 0 or -3 gets through here.
LayoutRead<int64_t> readWidth(const json& object, const std::string& place) {
  LAYOUT_TRY(value, requiredMember(object, place, "width"));
  const std::string at = keyPlace(place, "width");
  if (!value->is_number()) return layoutWrongType(at, "a number", *value);
  const double width = value->get<double>();
  // The size test has to come before the cast, as converting a double that does not fit the
  // integer type is undefined. The largest width that passes is 2147483646.
  if (!std::isfinite(width) || std::fabs(width) >= 2147483647.0 || width != std::trunc(width))
    return layoutFailure(at + ": A column's width is a whole number of characters, not " + layoutNumber(width) + ".");
  return static_cast<int64_t>(width);
}

// Fetches a required container and checks its type in one go; the flag picks an array when true
// and an object when false. An empty container is accepted, so callers may loop over it without a
// further check.
LayoutRead<const json*> requiredOf(const json& object, const std::string& place, std::string_view key, bool array) {
  LAYOUT_TRY(value, requiredMember(object, place, key));
  if (array ? !value->is_array() : !value->is_object())
    return layoutWrongType(keyPlace(place, key), array ? "an array" : "an object", *value);
  return value;
}

LayoutRead<LayoutDocument::Pane> readPane(const json& value, const std::string& place) {
  if (!value.is_object()) return layoutWrongType(place, "an object", value);
  LayoutDocument::Pane pane;
  // These reads run in the order problems are to be reported: a pane with neither a valid kind nor
  // a valid zoom is told about its kind. Moving a line changes which message the user sees.
  LAYOUT_TRY(kind, readKind(value, place));
  LAYOUT_TRY(id, optionalString(value, place, "id"));
  LAYOUT_TRY(alias, optionalString(value, place, "alias"));
  LAYOUT_TRY(share, optionalNumber(value, place, "share"));
  LAYOUT_TRY(zoom, optionalNumber(value, place, "zoom"));
  LAYOUT_TRY(title, optionalString(value, place, "title"));
  LAYOUT_TRY(directory, optionalString(value, place, "directory"));
  LAYOUT_TRY(url, optionalString(value, place, "url"));
  LAYOUT_TRY(background, readBackground(value, place));
  // The values are matched to fields by position, so this list must keep the order in which Pane
  // declares them.
  return LayoutDocument::Pane{kind, id, alias, share, zoom, title, directory, url, background};
}

// Reads the width, then each pane, then the pinned flag, so a fault inside a pane is reported
// ahead of a bad pinned value in the same column.
LayoutRead<LayoutDocument::Column> readLayoutColumn(const json& value, const std::string& place) {
  if (!value.is_object()) return layoutWrongType(place, "an object", value);
  LAYOUT_TRY(width, readWidth(value, place));
  LAYOUT_TRY(panes, requiredOf(value, place, "panes", true));
  LayoutDocument::Column column{width, {}, std::nullopt};
  for (size_t i = 0; i < panes->size(); ++i) {
    // The index goes into the place before the pane is read, so the second pane of the first
    // column reports its faults under workspace.columns[0].panes[1].
    LAYOUT_TRY(pane, readPane((*panes)[i], indexPlace(keyPlace(place, "panes"), i)));
    column.panes.push_back(std::move(pane));
  }
  // Without the key, pinned stays empty and not false, which lets documentJSON leave it out again
  // when writing.
  if (const json* pinned = optionalMember(value, "pinned")) {
    if (!pinned->is_boolean()) return layoutWrongType(keyPlace(place, "pinned"), "a Boolean", *pinned);
    column.pinned = pinned->get<bool>();
  }
  return column;
}

// Builds the whole document or returns the first failure in the order version, window, workspace.
// It checks keys and types only: an empty columns list or a version other than the current one is
// returned as read, for validate() to judge.
LayoutRead<LayoutDocument> readDocument(const json& value) {
  if (!value.is_object()) return layoutWrongType("", "an object", value);
  LayoutDocument document;
  LAYOUT_TRY(version, requiredMember(value, "", "version"));
  auto whole = session_json::integerValue(*version);
  if (!whole) return layoutWrongType("version", "a whole number", *version);
  document.version = *whole;
  // An empty window object still sets the window, with no name in it; only a missing or null
  // window leaves it unset.
  if (const json* window = optionalMember(value, "window")) {
    if (!window->is_object()) return layoutWrongType("window", "an object", *window);
    // The braces of this block keep this name apart from the workspace's name read further down
    // with the same macro.
    LAYOUT_TRY(name, optionalString(*window, "window", "name"));
    document.window = LayoutDocument::Window{name};
  }
  LAYOUT_TRY(workspace, requiredOf(value, "", "workspace", false));
  LAYOUT_TRY(id, optionalString(*workspace, "workspace", "id"));
  LAYOUT_TRY(name, optionalString(*workspace, "workspace", "name"));
  LAYOUT_TRY(columns, requiredOf(*workspace, "workspace", "columns", true));
  document.workspace.id = id;
  document.workspace.name = name;
  for (size_t i = 0; i < columns->size(); ++i) {
    LAYOUT_TRY(column, readLayoutColumn((*columns)[i], indexPlace("workspace.columns", i)));
    document.workspace.columns.push_back(std::move(column));
  }
  return document;
}

// The object kinds the unknown-key search knows: each key, and the kind of
// its value where that is an object or a list of objects.
enum class Shape { none, document, window, workspace, column, pane };
// A key that the readers take must be listed here as well, or documents that use it are refused as
// having an unknown key. Shape::none marks a value that is not searched further, and it has no
// entry of its own, so it must not be looked up.
const std::map<Shape, std::map<std::string, Shape, std::less<>>> kShapes = {
    {Shape::document, {{"version", Shape::none}, {"window", Shape::window}, {"workspace", Shape::workspace}}},
    {Shape::window, {{"name", Shape::none}}},
    {Shape::workspace, {{"id", Shape::none}, {"name", Shape::none}, {"columns", Shape::column}}},
    {Shape::column, {{"width", Shape::none}, {"panes", Shape::pane}, {"pinned", Shape::none}}},
    {Shape::pane,
     {{"kind", Shape::none}, {"id", Shape::none}, {"alias", Shape::none}, {"share", Shape::none}, {"zoom", Shape::none},
      {"title", Shape::none}, {"directory", Shape::none}, {"url", Shape::none}, {"background", Shape::none}}},
};

// The place is that of the object that holds the key, without the key itself.
struct UnknownKey {
  std::string place, key;
};

// Searches depth first and stops at the first key that is not listed. It expects a value that
// readDocument has accepted, and looks at keys, not types.
std::optional<UnknownKey> unknownKey(const json& value, Shape shape, const std::string& place) {
  if (value.is_array()) {
    // A list hands its own shape on to its items: under "columns" each item is searched as a
    // column, at workspace.columns[0], workspace.columns[1] and so on.
    for (size_t i = 0; i < value.size(); ++i)
      if (auto found = unknownKey(value[i], shape, indexPlace(place, i))) return found;
    return std::nullopt;
  }
  // This is where an optional object given as null ends up, such as "window": null, which the
  // reader took as absent.
  if (!value.is_object()) return std::nullopt;
  const auto& keys = kShapes.at(shape);
  // nlohmann keeps object keys sorted by their bytes, which is the order of
  // their character codes.
  for (const auto& [key, item] : value.items()) {
    auto known = keys.find(key);
    // A fault nested under an earlier key wins over a later sibling: with an unknown key inside
    // "workspace" and an unknown "zeta" beside it, the one inside "workspace" is reported.
    if (known == keys.end()) return UnknownKey{place, key};
    // Skipping here keeps the recursion from asking kShapes for Shape::none, for which at() would
    // throw.
    if (known->second == Shape::none) continue;
    if (auto found = unknownKey(item, known->second, keyPlace(place, key))) return found;
  }
  return std::nullopt;
}

// Records the parser's own description of text that is not JSON.
struct ParseErrorSink : nlohmann::json_sax<json> {
  std::string description;
  // The value callbacks return true to keep the parser going until it reaches the error; what they
  // are given is dropped.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    description = error.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (description.starts_with('[')) description.erase(0, description.find("] ") + 2);
    // False stops the parser, so the first error's description is the one kept.
    return false;
  }
};

// Keys come out in the order they are set here, as ordered_json keeps insertion order.
ordered_json layoutPaneJSON(const LayoutDocument::Pane& pane) {
  ordered_json out;
  out["kind"] = pane.kind == Kind::terminal ? "terminal" : "preview";
  // An empty optional writes no key at all, not a null, so the output holds just what the pane
  // sets.
  auto put = [&](const char* key, const auto& value) {
    if (value) out[key] = *value;
  };
  put("id", pane.id);
  put("alias", pane.alias);
  put("share", pane.share);
  put("zoom", pane.zoom);
  put("title", pane.title);
  put("directory", pane.directory);
  put("url", pane.url);
  if (pane.background) out["background"] = *pane.background == LayoutDocument::Background::system ? "system" : "orvane";
  return out;
}

// Builds the tree that both the plain and the sorted encodings write. It does not validate, so a
// document that breaks the rules is written as it is.
ordered_json documentJSON(const LayoutDocument& document) {
  ordered_json out;
  out["version"] = document.version;
  if (document.window) {
    // The object is created before the name is looked at, so a window without a name is written as
    // {} and reads back as a window that is present.
    out["window"] = ordered_json::object();
    if (document.window->name) out["window"]["name"] = *document.window->name;
  }
  ordered_json workspace = ordered_json::object();
  if (document.workspace.id) workspace["id"] = *document.workspace.id;
  if (document.workspace.name) workspace["name"] = *document.workspace.name;
  // Set to an array up front because a fresh value is null: a workspace without columns would
  // otherwise be written with null, which the reader refuses. The same goes for a column's panes
  // below.
  workspace["columns"] = ordered_json::array();
  for (const auto& column : document.workspace.columns) {
    ordered_json item;
    item["width"] = column.width;
    item["panes"] = ordered_json::array();
    for (const auto& pane : column.panes) item["panes"].push_back(layoutPaneJSON(pane));
    if (column.pinned) item["pinned"] = *column.pinned;
    workspace["columns"].push_back(std::move(item));
  }
  out["workspace"] = std::move(workspace);
  return out;
}

// Sorts by a round trip: the text is parsed again into plain json, whose objects order their keys,
// and written with an indent of two. That sorts keys at every depth, while arrays keep their
// order. The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler
// would throw.
std::string sorted(const ordered_json& value) {
  return json::parse(value.dump(-1, ' ', false, json::error_handler_t::replace)).dump(2, ' ', false,
                                                                                       json::error_handler_t::replace);
}

}  // namespace

// Reading comes before the search for unknown keys, so a misspelt required key is reported as the
// missing one: a column with "widht" gets: workspace.columns[0] needs "width". A document returned
// from here has the right keys and types but has not been through validate().
std::expected<LayoutDocument, LayoutFailure> LayoutDocument::decode(std::string_view text) {
  // With exceptions turned off, bad text gives a discarded value instead of a throw. If an object
  // repeats a key, the last value is kept.
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    ParseErrorSink sink;
    // The discarded value says nothing about the cause, so the text is parsed a second time just
    // to collect the message. The flags match the first parse: nothing may follow the document,
    // and comments are errors.
    json::sax_parse(text, &sink, nlohmann::detail::input_format_t::json, true, false);
    return layoutFailure("The layout is not JSON: " + (sink.description.empty() ? "unreadable text" : sink.description));
  }
  auto document = readDocument(value);
  if (!document) return document;
  if (auto unknown = unknownKey(value, Shape::document, "")) {
    return layoutFailure(placeText(unknown->place) + ": unknown key \"" + unknown->key +
                   "\". 'orvane layout schema' lists the keys.");
  }
  return document;
}

// Writes one line without spaces, keys in the order documentJSON sets them. Invalid UTF-8 in a
// name or path is replaced and does not make the call throw.
std::string LayoutDocument::encode() const {
  return documentJSON(*this).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string LayoutDocument::encodeSorted() const { return sorted(documentJSON(*this)); }

// The list carries a version of its own beside the version inside each document. Sorting happens
// once, over the finished list, and reaches the documents in it.
std::string LayoutDocumentList::encodeSorted() const {
  ordered_json out;
  out["version"] = version;
  out["documents"] = ordered_json::array();
  for (const auto& document : documents) out["documents"].push_back(documentJSON(document));
  return sorted(out);
}

}  // namespace orvane
