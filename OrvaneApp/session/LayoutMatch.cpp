/*
 * Compares a layout document with the live workspace and works out a plan without touching either.
 * Live panes are flattened into a list, and each document pane claims one of them by id, then by
 * alias. Mismatches are gathered rather than returned one by one, and planning starts only when
 * there are none. Planner then runs names, arrangement, each column and tables over one shared
 * Matching; that order matters, because column reads the flag that arrangement sets and the zooms
 * that tables moves out.
 */
#include "OrvaneApp/session/LayoutMatch.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace orvane::LayoutMatch {

namespace {

using Background = LayoutDocument::Background;
using SavedColumn = TerminalSession::Canvas::Column;

// url also tells the kind: livePanes leaves it unset for a terminal, and matchPane takes a pane
// without one for a terminal.
struct LivePane {
  SessionUUID id;
  std::optional<std::string> alias, title, directory, url;
  double zoom = 1;
  Background background = Background::system;
  std::string display;
};

// A live column whose every leaf has an id.
struct LiveColumn {
  // Points into the live workspace passed to plan, which must outlive it.
  const SavedColumn* saved = nullptr;
  std::vector<SessionUUID> ids;
  std::vector<double> shares;
};

// For messages only: seven characters need not be unique, as uuid(1) and uuid(2) in the tests both
// read 0000000.
std::string shortID(const SessionUUID& id) { return layoutID(id).substr(0, 7); }

// Panes without an id are skipped, since claims and the plan's tables are keyed by id; they can
// neither be matched nor reported as left out.
std::vector<LivePane> livePanes(const TerminalSession::Workspace& live) {
  std::vector<LivePane> panes;
  for (const auto& column : live.canvas.columns) {
    for (const auto& [leaf, share] : LayoutDocument::flatten(column.layout)) {
      LivePane pane;
      if (const auto* terminal = leaf.terminal()) {
        if (!terminal->id) continue;
        pane = LivePane{*terminal->id, terminal->name, terminal->title, terminal->directory, std::nullopt,
                        layoutZoomNormalized(terminal->zoom), Background::system, {}};
      } else {
        const auto& preview = *leaf.preview();
        if (!preview.id) continue;
        pane = LivePane{*preview.id, preview.name, std::nullopt, std::nullopt, preview.url,
                        layoutZoomNormalized(preview.zoom),
                        preview.background == "orvane" ? Background::orvane : Background::system, {}};
      }
      pane.display = pane.alias ? "@" + *pane.alias : shortID(pane.id);
      panes.push_back(std::move(pane));
    }
  }
  return panes;
}

// A column with any leaf lacking an id is dropped whole, so an index here need not be the column's
// index in the workspace. Planner::column looks columns up by their top pane instead.
std::vector<LiveColumn> liveArrangement(const TerminalSession::Workspace& live) {
  std::vector<LiveColumn> columns;
  for (const auto& column : live.canvas.columns) {
    LiveColumn out{&column, {}, {}};
    double sum = 0;
    bool complete = true;
    for (const auto& [leaf, share] : LayoutDocument::flatten(column.layout)) {
      const auto& id = leaf.terminal() ? leaf.terminal()->id : leaf.preview()->id;
      if (!id) complete = false;
      if (id) out.ids.push_back(*id);
      out.shares.push_back(share);
      sum += share;
    }
    if (!complete) continue;
    for (double& share : out.shares) share /= sum;
    columns.push_back(std::move(out));
  }
  return columns;
}

// Names a pane as the document writes it, whereas LivePane::display names it as the workspace
// does. A message may need both, as in "@api and 0000000 both match @api."
std::string label(const LayoutDocument::Pane& pane) {
  if (pane.alias) return "@" + *pane.alias;
  if (pane.id) return pane.id->substr(0, 7);
  return std::string("a ") + (pane.kind == LayoutDocument::Kind::terminal ? "terminal" : "preview") +
         " with no ID or alias";
}

// What matching the document's panes to live ones found.
struct Matching {
  std::vector<std::string> problems;
  // Live id to the label of the document pane that took it first.
  std::map<SessionUUID, std::string> claims;
  std::vector<std::vector<SessionUUID>> arrangement;  // the matched ids per document column
  std::vector<std::pair<SessionUUID, std::string>> wantedAliases;  // in document order
  std::map<SessionUUID, std::string> aliases, titles;
  std::map<SessionUUID, double> zooms;
  std::map<SessionUUID, Background> backgrounds;
};

// An id that cannot be read or names no live pane falls through to the alias, so a stale id does
// not keep a pane from matching.
const LivePane* find(const LayoutDocument::Pane& pane, const std::vector<LivePane>& live) {
  if (auto id = pane.id ? layoutIDParse(*pane.id) : std::nullopt) {
    for (const auto& candidate : live)
      if (candidate.id == *id) return &candidate;
  }
  if (pane.alias) {
    for (const auto& candidate : live)
      if (candidate.alias == *pane.alias) return &candidate;
  }
  return nullptr;
}

// Checks one document pane and notes what must change. An early return leaves the id out of
// column, which breaks its pairing by index with the document's panes; each such return records a
// problem first, so Planner never sees the shortened list.
void matchPane(const LayoutDocument::Pane& pane, const std::vector<LivePane>& live, const std::string& home,
               Matching& m, std::vector<SessionUUID>& column) {
  const std::string name = label(pane);
  const bool isPreview = pane.kind == LayoutDocument::Kind::preview;
  const LivePane* found = find(pane, live);
  if (!found) {
    m.problems.push_back(name + " matches no pane in the workspace. Open it with " +
                         (isPreview ? "'orvane preview open URL --alias NAME'." : "'orvane new --alias NAME'."));
    return;
  }
  if (auto claimed = m.claims.find(found->id); claimed != m.claims.end()) {
    m.problems.push_back(name + " and " + claimed->second + " both match " + found->display + ".");
    return;
  }
  // Claimed before the kinds are compared, so a pane of the wrong kind is reported once and not
  // also as left out of the document.
  m.claims.emplace(found->id, name);
  if (isPreview) {
    if (!found->url) {
      m.problems.push_back(name + " is a preview in the document and a terminal in the workspace.");
      return;
    }
    if (pane.url && *pane.url != *found->url)
      m.problems.push_back(name + " shows " + *found->url + ", not " + *pane.url +
                           "; set never loads a page. Use 'orvane preview open " + *pane.url + " --alias NAME'.");
    if (pane.drawnBackground() != found->background) m.backgrounds[found->id] = pane.drawnBackground();
  } else {
    if (found->url) {
      m.problems.push_back(name + " is a terminal in the document and a preview in the workspace.");
      return;
    }
    // Both sides are expanded, so "~/src/" equals "/home/me/src" when home is "/home/me". A
    // directory absent on either side is not compared.
    if (pane.directory && found->directory &&
        LayoutDocument::expand(*pane.directory, home) != LayoutDocument::expand(*found->directory, home))
      m.problems.push_back(name + " is in " + *found->directory + ", not " + *pane.directory +
                           "; set cannot move a running shell. Change directory in the shell, or open a new terminal "
                           "there.");
    if (pane.title && pane.title != found->title) m.titles[found->id] = *pane.title;
  }
  if (pane.alias && pane.alias != found->alias) {
    m.aliases[found->id] = *pane.alias;
    m.wantedAliases.emplace_back(found->id, *pane.alias);
  }
  // An absent alias or title keeps the live one, but an absent zoom asks for factor 1, so a live
  // 1.5 is then reset. Differences below 0.0005 are ignored.
  if (std::fabs(pane.factor() - found->zoom) >= 0.0005) m.zooms[found->id] = pane.factor();
  column.push_back(found->id);
}

Matching matchAll(const LayoutDocument& document, const std::vector<LivePane>& live, const std::string& home) {
  Matching m;
  for (const auto& column : document.workspace.columns) {
    // The reference stays valid because arrangement grows only at the start of the next round.
    auto& ids = m.arrangement.emplace_back();
    for (const auto& pane : column.panes) matchPane(pane, live, home, m, ids);
  }
  for (const auto& pane : live)
    if (!m.claims.contains(pane.id))
      m.problems.push_back(pane.display +
                           " is in the workspace but not in the document; set never closes a pane. Close it first, or "
                           "add it to the document.");
  // Runs after all matching, because an alias in use becomes free only if its holder is to get
  // another. When @api becomes web and @page becomes api, the holder of api is in aliases and the
  // change passes; a holder that is not there keeps its alias, which is a problem.
  for (const auto& [id, alias] : m.wantedAliases) {
    for (const auto& other : live) {
      if (other.id == id || other.alias != alias) continue;
      if (!m.aliases.contains(other.id))
        m.problems.push_back("@" + alias + " belongs to " + shortID(other.id) + ", which keeps it.");
      break;
    }
  }
  return m;
}

std::string quoted(const std::optional<std::string>& text) { return layoutQuoted(text.value_or("")); }

// The tables iterate by id, so the lines are sorted by key to give a readable order. The stable
// sort keeps id order where keys are equal, as for two panes both shown as 0000000.
template <typename Value, typename Key, typename Line>
void sortedChanges(const std::map<SessionUUID, Value>& table, Key key, Line line, std::vector<std::string>& changes) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& [id, value] : table) lines.emplace_back(key(id, value), line(id, value));
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [sortKey, text] : lines) changes.push_back(std::move(text));
}

// The shared state of the steps that write the plan.
struct Planner {
  const LayoutDocument& document;
  Matching& m;
  // Filled by plan for the listed live panes before the steps run; operator[] would quietly add an
  // empty name for an unknown id.
  std::map<SessionUUID, std::string> display;
  std::vector<LiveColumn> arranged;
  bool rearranged = false;
  Plan out;

  void names(const std::string& name, const std::optional<std::string>& windowName) {
    if (document.workspace.name && *document.workspace.name != name) {
      out.name = document.workspace.name;
      out.changes.push_back("Rename the workspace " + layoutQuoted(name) + " to " + quoted(out.name) + ".");
    }
    // An unnamed window equals an empty name, so asking to remove a name that is not there changes
    // nothing.
    if (!document.window || !document.window->name || *document.window->name == windowName.value_or("")) return;
    const std::string& wanted = *document.window->name;
    out.windowName = wanted;
    if (wanted.empty()) out.changes.push_back("Remove the window's name " + quoted(windowName) + ".");
    else if (windowName.value_or("").empty()) out.changes.push_back("Name the window " + layoutQuoted(wanted) + ".");
    else out.changes.push_back("Rename the window " + quoted(windowName) + " to " + layoutQuoted(wanted) + ".");
  }

  // Compares only which panes stand where, not widths or shares. A column of several panes is
  // bracketed in the sentence: putting the preview first in the tests' workspace would read "@page
  // | [@api, 0000000]".
  void arrangement() {
    std::vector<std::vector<SessionUUID>> liveIDs;
    for (const auto& column : arranged) liveIDs.push_back(column.ids);
    rearranged = m.arrangement != liveIDs;
    if (!rearranged) return;
    std::vector<std::string> columns;
    for (const auto& ids : m.arrangement) {
      std::vector<std::string> names;
      for (const auto& id : ids) names.push_back(display[id]);
      columns.push_back(names.size() == 1 ? names[0] : fmt::format("[{}]", fmt::join(names, ", ")));
    }
    out.changes.push_back(fmt::format("Arrange the panes as the document has them: {}.", fmt::join(columns, " | ")));
  }

  // Needs arrangement to have run and at least one pane in column c, since ids[0] heads it and
  // stack gives no tree for an empty list.
  void column(size_t c, const std::function<double(const SavedColumn&)>& characters) {
    const auto& column = document.workspace.columns[c];
    const auto& ids = m.arrangement[c];
    const std::string number = std::to_string(c + 1);
    const std::string& top = display[ids[0]];
    double sum = 0;
    for (const auto& pane : column.panes) sum += pane.weight();
    std::vector<std::pair<Node, double>> items;
    std::vector<double> weights;
    for (size_t i = 0; i < ids.size(); ++i) {
      // Weights 2 and 1 become 0.67 and 0.33. They are kept apart from items, which is moved into
      // stack before the comparison below.
      weights.push_back(column.panes[i].weight() / sum);
      items.emplace_back(Node{ids[i]}, weights.back());
    }
    Node node = *LayoutDocument::stack<Node>(std::move(items), [](Node first, double ratio, Node rest) {
      return Node{NodeSplit{ratio, std::move(first), std::move(rest)}};
    });
    // The live column is followed by its top pane, whose characters measure the width; its
    // position may have changed.
    const LiveColumn* match = nullptr;
    for (const auto& candidate : arranged)
      if (!match && !candidate.ids.empty() && candidate.ids[0] == ids[0]) match = &candidate;
    // After a rearrangement the columns may hold other panes, so shares are compared only when
    // nothing moved. The tolerance is half of the last printed decimal.
    if (match && !rearranged) {
      bool differs = false;
      for (size_t i = 0; i < weights.size() && i < match->shares.size(); ++i)
        differs |= std::fabs(weights[i] - match->shares[i]) > 0.005;
      if (differs)
        out.changes.push_back(fmt::format("Divide column {} in shares of {:.2f}.", number, fmt::join(weights, ", ")));
    }
    std::optional<double> keep;
    // Within half a character the exact width in points is kept, so rounding alone causes no
    // resize: a live 60.3 against 60 stays, but 80.5 against 81 does not.
    if (match && std::fabs(characters(*match->saved) - static_cast<double>(column.width)) < 0.5) {
      // If the top pane's zoom changes, its characters change size and the old points would no
      // longer give the wanted count. keep then stays empty, though no sentence is added.
      if (!m.zooms.contains(ids[0])) keep = match->saved->width;
    } else {
      out.changes.push_back(fmt::format("Make column {} ({}) {} characters wide.", number, top, column.width));
    }
    const bool pinned = column.pinned.value_or(false);
    const bool known = match && match->saved->pinned.has_value();
    // A live column with no recorded state counts as unpinned, so only pinning it is announced.
    if ((known && *match->saved->pinned != pinned) || (!known && pinned))
      out.changes.push_back(fmt::format("{} column {} ({}).", pinned ? "Pin" : "Unpin", number, top));
    out.columns.push_back(Column{column.width, keep, std::move(node), pinned});
  }

  // Must run last, since it empties the maps that column reads. Zooms and backgrounds are listed
  // by pane, aliases and titles by their new value.
  void tables() {
    auto byDisplay = [&](const SessionUUID& id, const auto&) { return display[id]; };
    auto byValue = [](const SessionUUID&, const std::string& value) { return value; };
    sortedChanges(
        m.zooms, byDisplay,
        [&](const SessionUUID& id, double factor) {
          if (std::fabs(factor - 1) > 0.0005)
            return fmt::format("Zoom {} to {:g} times the font size.", display[id], factor);
          return "Return " + display[id] + " to the font size.";
        },
        out.changes);
    sortedChanges(
        m.backgrounds, byDisplay,
        [&](const SessionUUID& id, Background background) {
          return fmt::format("Draw {} behind {}'s page.",
                             background == Background::orvane ? "the terminals' background" : "WebKit's background",
                             display[id]);
        },
        out.changes);
    sortedChanges(
        m.aliases, byValue,
        [&](const SessionUUID& id, const std::string& alias) { return "Set " + display[id] + "'s alias to @" + alias + "."; },
        out.changes);
    sortedChanges(
        m.titles, byValue,
        [&](const SessionUUID& id, const std::string& title) {
          return "Set " + display[id] + "'s title to " + layoutQuoted(title) + ".";
        },
        out.changes);
    out.aliases = std::move(m.aliases);
    out.titles = std::move(m.titles);
    out.zooms = std::move(m.zooms);
    out.backgrounds = std::move(m.backgrounds);
  }
};

}  // namespace

std::expected<Plan, LayoutFailure> plan(const LayoutDocument& document, const TerminalSession::Workspace& live,
                                        const std::string& name, const std::optional<std::string>& windowName,
                                        const std::function<double(const SavedColumn&)>& characters,
                                        const std::string& home) {
  if (auto valid = document.validate(); !valid) return std::unexpected(valid.error());
  const auto panes = livePanes(live);
  Matching m = matchAll(document, panes, home);
  if (!m.problems.empty()) return std::unexpected(LayoutFailure{fmt::format("{}", fmt::join(m.problems, "\n"))});
  Planner planner{document, m, {}, liveArrangement(live), false, {}};
  for (const auto& pane : panes) planner.display[pane.id] = pane.display;
  planner.names(name, windowName);
  planner.arrangement();
  for (size_t c = 0; c < document.workspace.columns.size(); ++c) planner.column(c, characters);
  planner.tables();
  // A member is not moved implicitly on return, so without std::move the plan would be copied.
  return std::move(planner.out);
}

}  // namespace orvane::LayoutMatch
