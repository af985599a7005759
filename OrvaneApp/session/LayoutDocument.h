// A layout document: one workspace of one window as automation callers
// read and write it. The window's name, the workspace's id and name, and
// its columns left to right, each with a width in characters, a pinned
// mark and its panes top to bottom with their share of the height, zoom,
// id, alias, and a terminal's title and directory or a preview's address
// and background. Here: the records, the strict reader whose messages say
// where a problem is, the document of a saved workspace, validation, the
// schema text, and the shared steps of flattening and stacking split trees.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {

// Why a document cannot be read, is not valid or cannot be applied.
struct LayoutFailure {
  std::string message;
  friend bool operator==(const LayoutFailure& a, const LayoutFailure& b) { return a.message == b.message; }
};

struct LayoutDocument {
  static constexpr int64_t currentVersion = 1;
  static constexpr int64_t minimumWidth = 1;
  static constexpr int64_t maximumWidth = 5000;
  static constexpr int64_t maximumColumnPanes = TerminalSession::maximumPaneDepth + 1;
  static constexpr double maximumShare = 1000;
  static constexpr double minimumZoom = 0.05;
  static constexpr double maximumZoom = 20;

  enum class Kind { terminal, preview };
  // What a preview draws behind its page; `system` is the default.
  enum class Background { system, orvane };

  struct Window {
    std::optional<std::string> name;  // empty removes the window's name
    friend bool operator==(const Window&, const Window&) = default;
  };

  struct Pane {
    Kind kind = Kind::terminal;
    std::optional<std::string> id;  // 32 hexadecimal digits
    std::optional<std::string> alias;
    std::optional<double> share;  // weight in the column's height; absent counts 1
    std::optional<double> zoom;
    std::optional<std::string> title;      // terminals only
    std::optional<std::string> directory;  // terminals only: absolute or from ~
    std::optional<std::string> url;        // previews only
    std::optional<Background> background;  // previews only

    double weight() const { return share.value_or(1); }
    double factor() const;
    Background drawnBackground() const { return background.value_or(Background::system); }
    static Pane terminal(std::optional<std::string> id, std::optional<std::string> alias, std::optional<double> share,
                         std::optional<double> zoom, std::optional<std::string> title,
                         std::optional<std::string> directory);
    static Pane preview(std::optional<std::string> id, std::optional<std::string> alias, std::optional<double> share,
                        std::optional<double> zoom, std::optional<std::string> url,
                        std::optional<Background> background);
    friend bool operator==(const Pane&, const Pane&) = default;
  };

  struct Column {
    int64_t width = 80;  // characters of its top pane at that pane's zoom
    std::vector<Pane> panes;
    std::optional<bool> pinned;
    friend bool operator==(const Column&, const Column&) = default;
  };

  struct Workspace {
    std::optional<std::string> id;  // 32 lower-case hexadecimal digits
    std::optional<std::string> name;
    std::vector<Column> columns;
    friend bool operator==(const Workspace&, const Workspace&) = default;
  };

  // A live pane as matching sees it.
  struct LivePane {
    SessionUUID id;
    std::optional<std::string> alias;
  };

  int64_t version = currentVersion;
  std::optional<Window> window;
  Workspace workspace;

  // The document of a saved workspace; `characters` gives a saved column's
  // width in characters of its top pane. Cannot fail.
  static LayoutDocument of(const TerminalSession::Workspace& saved, std::optional<std::string> name,
                           std::optional<std::string> windowName,
                           const std::function<double(const TerminalSession::Canvas::Column&)>& characters);

  // The strict reader: a complete document or a failure that names the
  // place of the problem.
  static std::expected<LayoutDocument, LayoutFailure> decode(std::string_view text);
  // Keys in field order, compact.
  std::string encode() const;
  // Pretty-printed with sorted keys, as replies show documents.
  std::string encodeSorted() const;
  // The first broken rule, if any.
  std::expected<void, LayoutFailure> validate() const;

  std::vector<std::string> aliases() const;

  // The leaves of a saved split tree top to bottom with their share of it.
  static std::vector<std::pair<TerminalSession::Pane, double>> flatten(const TerminalSession::Pane& tree);
  // Weighted items joined into a tree that leans right: the outer split
  // gives the first item its share of the whole. None for no items.
  template <typename T>
  static std::optional<T> stack(std::vector<std::pair<T, double>> items,
                                const std::function<T(T first, double ratio, T rest)>& split) {
    if (items.empty()) return std::nullopt;
    T result = std::move(items.back().first);
    double total = items.back().second;
    for (size_t i = items.size() - 1; i-- > 0;) {
      total += items[i].second;
      result = split(std::move(items[i].first), items[i].second / total, std::move(result));
    }
    return result;
  }
  // Shares as written: all absent when the panes are equal.
  static std::vector<std::optional<double>> writtenShares(const std::vector<double>& shares);
  static std::optional<double> writtenZoom(std::optional<double> zoom);
  static std::string expand(std::string_view directory, std::string_view home);
  // The live pane a document pane names: by id first, then by alias.
  static std::optional<SessionUUID> match(const std::optional<std::string>& id,
                                          const std::optional<std::string>& alias, const std::vector<LivePane>& live);

  // The JSON Schema (draft 2020-12) of the document.
  static const std::string_view schema;

  friend bool operator==(const LayoutDocument&, const LayoutDocument&) = default;
};

// Every workspace's document, the reply of a layout get of all of them.
struct LayoutDocumentList {
  int64_t version = LayoutDocument::currentVersion;
  std::vector<LayoutDocument> documents;
  std::string encodeSorted() const;
};

// Identifiers in layout documents: 32 hexadecimal digits. Reading drops
// dashes and ignores case. Stands in for the automation protocol's
// terminal id texts.
std::string layoutID(const SessionUUID& id);
std::optional<SessionUUID> layoutIDParse(std::string_view text);

// The zoom factor rules of the settings: 1 for none, a non-finite value,
// one outside 0.05 to 20 and one within 0.0005 of 1. Stand-ins for the
// settings model's zoom helpers.
double layoutZoomNormalized(std::optional<double> zoom);
std::optional<double> layoutZoomSaved(std::optional<double> zoom);

// Texts in messages: a text quoted with its specials escaped, and a double
// in its shortest form ("1500.0", "0.05", "1e-05").
std::string layoutQuoted(std::string_view text);
std::string layoutNumber(double value);

}  // namespace orvane
