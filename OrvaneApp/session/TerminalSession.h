// The saved picture of every terminal window: windows, their workspaces,
// each workspace's canvas of columns and each column's split tree of
// terminal and preview panes. Plain values with no tie to live views: the
// session store keeps them in user defaults, the close history holds parts
// of them and layout documents are built from them. Here: the records,
// the limits the whole application shares, validation, counting, the
// starting values of a restored canvas and the rewrites that make ids and
// aliases unique. The JSON form is in TerminalSessionJSON.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "OrvaneApp/base/Uuid.h"

namespace orvane {

// A terminal, preview or workspace of a saved session: written as the
// 36-character canonical text, read in either case.
using SessionUUID = Uuid;

// Why a saved form could not be read; the sentence is the decoder's own.
struct SessionError {
  std::string message;
  friend bool operator==(const SessionError&, const SessionError&) = default;
};

// Whether a preview pane may show this address, by the previews' web
// target policy.
bool sessionPreviewAllowed(std::string_view url);

// A value type that holds one T behind a pointer, so that records can
// contain themselves; copies are deep.
template <typename T>
class SessionBox {
 public:
  SessionBox(T value) : value_(std::make_unique<T>(std::move(value))) {}
  SessionBox(const SessionBox& other) : value_(std::make_unique<T>(*other.value_)) {}
  SessionBox(SessionBox&&) noexcept = default;
  SessionBox& operator=(const SessionBox& other) {
    if (this != &other) value_ = std::make_unique<T>(*other.value_);
    return *this;
  }
  SessionBox& operator=(SessionBox&&) noexcept = default;
  const T& operator*() const { return *value_; }
  T& operator*() { return *value_; }
  const T* operator->() const { return value_.get(); }
  T* operator->() { return value_.get(); }
  friend bool operator==(const SessionBox& a, const SessionBox& b) { return *a.value_ == *b.value_; }

 private:
  std::unique_ptr<T> value_;
};

struct TerminalSession {
  static constexpr int64_t currentVersion = 2;
  static constexpr int64_t maximumPanes = 256;     // terminals plus previews per canvas
  static constexpr int64_t maximumPaneDepth = 31;  // splits above a pane
  static constexpr int64_t titleLimit = 256;       // characters of a name or title

  struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
    // The display scale the frame's points were taken at; absent in a
    // session of an older version.
    std::optional<double> scale;
    bool isValid() const;
    friend bool operator==(const Frame&, const Frame&) = default;
  };

  struct Pane;
  struct Terminal {
    std::string directory;
    std::optional<std::string> name;   // the alias
    std::optional<std::string> title;  // the user's own title
    std::optional<SessionUUID> id;
    std::optional<double> zoom;  // absent means 1
    friend bool operator==(const Terminal&, const Terminal&) = default;
  };
  struct Preview {
    std::string url;
    std::optional<std::string> name;
    std::optional<SessionUUID> id;
    std::optional<double> zoom;
    std::optional<std::string> root;        // folder a file preview may read
    std::optional<std::string> background;  // "orvane", or absent for the system's
    friend bool operator==(const Preview&, const Preview&) = default;
  };
  struct Split {
    double ratio = 0.5;  // share of the first child, strictly between 0 and 1
    SessionBox<Pane> first;
    SessionBox<Pane> second;
    friend bool operator==(const Split&, const Split&) = default;
  };

  // One node of a column's split tree.
  struct Pane {
    std::variant<Terminal, Preview, Split> node;

    const Terminal* terminal() const { return std::get_if<Terminal>(&node); }
    const Preview* preview() const { return std::get_if<Preview>(&node); }
    const Split* split() const { return std::get_if<Split>(&node); }

    // `depth` is the number of splits above this pane (0 for a column's root).
    bool isValid(int64_t depth) const;
    std::vector<std::string> directories() const;  // terminals in tree order
    int64_t previewCount() const;
    std::optional<SessionUUID> startingTerminalID() const;
    std::string startingDirectory() const;
    // The leftmost leaf, following first children.
    const Pane& firstLeaf() const;
    friend bool operator==(const Pane&, const Pane&) = default;
  };

  struct Canvas {
    static constexpr double maximumViewportX = 1'000'000.0;
    struct Column {
      double width = 0;  // points, 80 to 20000
      Pane layout;
      std::optional<bool> pinned;
      friend bool operator==(const Column&, const Column&) = default;
    };

    double viewportX = 0;
    bool swipeToPan = false;
    std::vector<Column> columns;

    bool isValid() const;
    int64_t paneCount() const;  // terminals only
    int64_t previewCount() const;
    std::optional<SessionUUID> startingTerminalID() const;
    std::string startingDirectory() const;
    friend bool operator==(const Canvas&, const Canvas&) = default;
  };

  struct Workspace {
    Canvas canvas;
    int64_t focusedPane = 0;  // among the canvas's terminals, column by column
    std::optional<std::string> title;
    std::optional<bool> sidebarCollapsed;
    std::optional<SessionUUID> id;
    friend bool operator==(const Workspace&, const Workspace&) = default;
  };

  struct Group {
    std::vector<Workspace> workspaces;
    int64_t selectedWorkspace = 0;
    std::optional<Frame> frame;
    // The window's navigation-bar and sidebar preferences as the compact
    // JSON text of their object; the window settings read the fields.
    std::optional<std::string> preferences;
    std::optional<std::string> name;
    friend bool operator==(const Group&, const Group&) = default;
  };

  int64_t version = currentVersion;
  std::vector<Group> groups;
  int64_t activeGroup = 0;

  bool isValid() const;
  // Terminals in every window and workspace (previews are not counted).
  int64_t terminalCount() const;

  // Earlier holders keep an id or alias; later ones lose it.
  TerminalSession withUniqueTerminalIDs(const std::set<SessionUUID>& excluding = {}) const;
  TerminalSession withUniqueAliases(const std::set<std::string>& excluding = {}) const;

  // Calls `visit` on every leaf in walk order: groups, workspaces, columns
  // from the left, each tree with the first child before the second.
  void forEachLeaf(const std::function<void(Pane&)>& visit);
  void forEachLeaf(const std::function<void(const Pane&)>& visit) const;

  // The new index of an old one once only the ascending old indices `kept`
  // remain: itself where kept, else the kept item that followed it, else the
  // last kept one.
  static int64_t selection(int64_t old, const std::vector<int64_t>& kept);

  // The one cleaning step for window names, workspace and terminal titles
  // and layout names: controls and format characters dropped, white space
  // trimmed, empty gives none, at most `titleLimit` characters.
  static std::optional<std::string> normalizedTitle(const std::optional<std::string>& text);
  // User-perceived characters (extended grapheme clusters).
  static int64_t characterCount(std::string_view text);

  // The JSON form kept under "terminalSession".
  static std::expected<TerminalSession, SessionError> decode(std::string_view json);
  std::string encode() const;
  friend bool operator==(const TerminalSession&, const TerminalSession&) = default;
};

// The JSON form of each record, for readers that take a session apart
// (the session store's recovery) and for the documents built from it.
namespace session_json {
// A JSON number that is a whole 64-bit integer (2.0 counts).
std::optional<int64_t> integerValue(const nlohmann::json& value);
std::expected<TerminalSession::Frame, SessionError> readFrame(const nlohmann::json& value);
std::expected<TerminalSession::Pane, SessionError> readPane(const nlohmann::json& value);
std::expected<TerminalSession::Workspace, SessionError> readWorkspace(const nlohmann::json& value);
std::expected<TerminalSession::Group, SessionError> readGroup(const nlohmann::json& value);
// Fails only when the value is not an object.
std::expected<std::string, SessionError> readPreferences(const nlohmann::json& value);
std::expected<TerminalSession, SessionError> readSession(const nlohmann::json& value);
void write(nlohmann::json& out, const TerminalSession::Workspace& workspace);
void write(nlohmann::json& out, const TerminalSession::Group& group);
void write(nlohmann::json& out, const TerminalSession& session);
}  // namespace session_json

}  // namespace orvane
