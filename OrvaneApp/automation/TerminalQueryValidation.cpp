// Whether a query's options fit its verb. Each branch refuses the first
// misfit with the sentence that tells the user what to change; options a
// branch does not look at pass unnoticed.
#include <fmt/format.h>

#include <algorithm>

#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/automation/TerminalReference.h"
#include "OrvaneApp/base/ForwardTarget.h"
#include "OrvaneApp/base/TerminalAlias.h"
#include "OrvaneApp/session/WebTarget.h"

namespace orvane {
namespace {

using Q = TerminalQuery;
using V = Q::Verb;
using Check = std::optional<QueryFailure>;

QueryFailure fail(std::string_view message) { return {ReplyCode::malformed, std::string(message)}; }

// Gives nullopt for a well-formed ID or @alias, otherwise a refusal that quotes the text. A bare
// "." is refused here, so a "." in an ID or a peer has to be replaced before validation.
Check invalidReference(const std::string& text) {
  if (TerminalReference::isValid(text)) return std::nullopt;
  return TerminalReference::Failure{TerminalReference::Failure::Case::invalid, text, {}}.queryFailure();
}

bool hasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }
bool isSingleLine(std::string_view text) { return !text.empty() && !hasNul(text) && text.find('\n') == std::string_view::npos; }
// Absent, empty and NUL-bearing text all fail. The size counts bytes and the limit itself still
// fits: a limit of 1 MiB admits 1048576 bytes and refuses 1048577. Layout documents share this
// limit with settings and themes.
bool isDocument(const std::optional<std::string>& text) {
  return text && !text->empty() && !hasNul(*text) && std::ssize(*text) <= Q::settingsLimit;
}

bool isVerbAmong(V verb, std::initializer_list<V> verbs) { return std::find(verbs.begin(), verbs.end(), verb) != verbs.end(); }

constexpr std::string_view kBackgrounds[] = {"system", "orvane"};

// True when the options that pick or describe a pane are at rest. At and scale are plain numbers
// whose resting value is 1, so an explicit 1 can't be told from none given. Options such as lines,
// screen and workspaces are left out, which lets them pass on settings verbs and whoami.
bool namesNoPane(const Q& q) {
  return !q.id && !q.alias && !q.workspace && !q.kind && !q.url && !q.files && !q.destination && !q.place &&
         !q.peer && !q.socket && !q.pid && !q.shared && !q.target && !q.close && !q.full && !q.recent && q.at == 1 &&
         q.scale == 1;
}

Check settingsChecks(const Q& q) {
  if (!namesNoPane(q) || q.all) return fail("Settings commands take no terminal.");
  bool takesName = q.name || q.apply || q.force;
  if (q.verb == V::settingsImport || q.verb == V::themeImport) {
    if (!isDocument(q.text)) return fail("Give a settings file of UTF-8 text, at most 1 MiB.");
    // Trimming makes a blank name count as none: " \n " becomes empty and is refused.
    if (q.verb == V::themeImport && (!q.name || QueryText::trimmed(*q.name).empty()))
      return fail("Theme import needs a name.");
    if (q.verb == V::settingsImport && takesName) return fail("Only theme import takes a name, replacing or applying.");
  } else {
    if (q.text) return fail("Only settings import and theme import take a file.");
    if (takesName) return fail("Only theme import takes a name, replacing or applying.");
  }
  if (q.check && q.verb != V::settingsImport) return fail("Only settings import takes check.");
  return std::nullopt;
}

Check whoamiChecks(const Q& q) {
  bool argument = q.text || q.name || q.check || q.apply || q.force || q.since || q.types || q.exit || q.follow ||
                  q.newOnly || q.all;
  if (!namesNoPane(q) || argument) return fail("whoami takes no arguments.");
  return std::nullopt;
}

// Options foreign to the whole family are refused first. The pane, text, check and all are left to
// the switch because the verbs differ on them; workspace is foreign except to get. So a set with a
// workspace fails before its document is looked at.
Check layoutChecks(const Q& q) {
  bool foreign = q.alias || (q.workspace && q.verb != V::layoutGet) || q.kind || q.url || q.files || q.destination ||
                 q.peer || q.socket || q.pid || q.shared || q.target || q.close || q.at != 1 || q.recent || q.full ||
                 q.scale != 1 || q.name || q.apply || q.force || q.since || q.types || q.exit || q.follow || q.newOnly;
  if (foreign) return fail("Layout commands take a pane or a document.");
  switch (q.verb) {
    case V::layoutSchema:
      if (q.id || q.text || q.check || q.all) return fail("Schema takes nothing.");
      return std::nullopt;
    case V::layoutSet:
      if (q.id || q.all) return fail("Set takes a document.");
      if (!isDocument(q.text)) return fail("Give a layout document of UTF-8 JSON, at most 1 MiB.");
      return std::nullopt;
    // Serves layoutGet, and would also serve a verb added to Q::layoutVerbs without a case of its
    // own.
    default:
      if (q.text || q.check) return fail("Get takes a pane, a workspace, or all.");
      // Adds one for each way of choosing that is given. A pane together with all makes 2 and is
      // refused; none makes 0 and passes.
      if (int(q.id.has_value()) + int(q.workspace.has_value()) + int(q.all) > 1)
        return fail("Get one workspace, by a pane or its ID or title, or all.");
      if (q.id)
        if (auto f = invalidReference(*q.id)) return f;
      if (q.workspace && (q.workspace->empty() || hasNul(*q.workspace))) return fail("The workspace is empty.");
      return std::nullopt;
  }
}

Check eventChecks(const Q& q) {
  bool foreign = q.alias || q.kind || q.url || q.files || q.destination || q.peer || q.socket || q.pid || q.shared ||
                 q.target || q.close || q.at != 1 || q.recent || q.full || q.scale != 1 || q.text || q.name ||
                 q.check || q.apply || q.force;
  if (foreign) return fail("Events takes a pane, a workspace, types, a sequence number and an exit filter.");
  if (q.id)
    if (auto f = invalidReference(*q.id)) return f;
  if (q.workspace && (q.workspace->empty() || hasNul(*q.workspace))) return fail("The workspace name is empty.");
  if (q.all) return fail("Only layout get takes all.");
  if (q.types) {
    const auto& types = *q.types;
    bool repeats = false;
    // Compares each entry with those after it: for {"bell", "bell"}, i = 0 finds the second and
    // ends the loop. Stopping at 64 bounds the work on a long list, which the size test below
    // refuses anyway.
    for (size_t i = 0; i < types.size() && i < 64 && !repeats; ++i)
      repeats = std::find(types.begin() + static_cast<ptrdiff_t>(i) + 1, types.end(), types[i]) != types.end();
    if (types.empty() || types.size() > 64 || repeats) return fail("Give each event type once.");
  }
  if (q.exit) {
    if (*q.exit != "zero" && *q.exit != "nonzero") return fail("The exit filter is zero or nonzero.");
    // Without a type list the exit filter stands alone and passes. With one, the list must be
    // exactly command.finished; adding command.started makes the size 2 and is refused.
    if (q.types && (q.types->size() != 1 || q.types->front() != "command.finished"))
      return fail("An exit filter applies to command.finished only.");
  }
  if (q.newOnly) {
    // Tested before follow, so newOnly with a sequence number gets this sentence whether or not
    // follow is set.
    if (q.since) return fail("Follow from a sequence number or from now, not both.");
    if (!q.follow) return fail("Only a follower can start from now.");
  }
  return std::nullopt;
}

// As in the next three steps, an option is required or measured where its verb owns it and refused
// elsewhere. The refusals matter because this step sees every verb that reaches generalChecks.
Check transferChecks(const Q& q) {
  if (q.verb == V::forward) {
    // The parsed target is dropped; parsing serves as the test alone, so "host:0" fails. Close
    // doesn't lift the need for a target.
    if (!q.target || !ForwardTarget::parse(*q.target))
      return fail("Forward needs a remote port, or host:port, such as 8080 or db.internal:5432.");
  } else if (q.target || q.close) {
    return fail("Only forward takes a port.");
  }
  if (q.verb == V::upload) {
    if (!q.files || q.files->empty() || std::ssize(*q.files) > Q::uploadLimit) return fail("Upload requires 1 to 256 files.");
    // A path must start with a slash unless a peer is named: "notes.txt" is refused alone and
    // passes with peer "beef".
    for (const std::string& path : *q.files)
      if (!isSingleLine(path) || (!q.peer && !path.starts_with('/')))
        return fail(fmt::format("Upload paths must be absolute, without NUL or newlines: {}", QueryText::quoted(path)));
    if (q.peer)
      if (auto f = invalidReference(*q.peer)) return f;
    if (q.destination && !isSingleLine(*q.destination)) return fail("The remote destination must be a single-line path.");
  }
  if (q.verb == V::download) {
    // Remote paths may be relative, such as "a"; the local destination tested next may not.
    bool filesFit = q.files && !q.files->empty() && std::ssize(*q.files) <= Q::uploadLimit &&
                    std::all_of(q.files->begin(), q.files->end(), isSingleLine);
    if (!filesFit) return fail("Download requires 1 to 256 single-line remote paths.");
    if (!q.destination || !q.destination->starts_with('/') || hasNul(*q.destination))
      return fail("Download needs an absolute local destination directory.");
  }
  if (!isVerbAmong(q.verb, {V::upload, V::download}) && (q.files || q.destination || q.force))
    return fail("Only upload and download take files, a destination or force.");
  if (q.verb != V::upload && q.peer) return fail("Only upload takes a source terminal.");
  if (q.verb != V::insert && q.run) return fail("Only insert runs what it types.");
  return std::nullopt;
}

Check sshSessionChecks(const Q& q) {
  if (q.verb != V::sshSession) {
    if (q.socket || q.pid || q.shared || q.agentToken || q.host) return fail("Only SSH session registration takes a socket.");
    return std::nullopt;
  }
  // The size counts the leading slash: "/" and 102 letters make 103 and fit, one letter more does
  // not.
  bool socketFits = q.socket && q.socket->starts_with('/') && !hasNul(*q.socket) && q.socket->size() <= 103;
  // Decoding accepts a negative process ID such as -5, so the lower bound is held here.
  if (!socketFits || !q.pid || *q.pid < 1) return fail("An SSH session needs an absolute socket path and a process ID.");
  // Token and host come as a pair: both or neither may be given, and either one alone is refused.
  if (q.agentToken) {
    if (!AgentToken::isToken(*q.agentToken) || !q.host || !AgentToken::isHost(*q.host))
      return fail("An agent channel needs a token of 32 hexadecimal digits and a host name.");
  } else if (q.host) {
    return fail("Only an agent channel takes a host.");
  }
  return std::nullopt;
}

Check readingChecks(const Q& q) {
  if (q.verb == V::context) {
    if (q.at < 1 || q.at > Q::atLimit) return fail("At counts from 1, the newest command, up to 10000.");
    // A recent count needs at left at 1, so at = 2 with recent = 100 is refused though each is in
    // range.
    if (q.recent && (q.at != 1 || *q.recent < 1 || *q.recent > Q::recentLimit))
      return fail("List 1 to 100 recent commands, or read one with at.");
  } else if (q.at != 1 || q.recent) {
    return fail("Only context takes at or a recent count.");
  }
  if (q.verb == V::screenshot) {
    if (q.scale < 1 || q.scale > Q::scaleLimit) return fail("Scale must be 1 to 3.");
  } else if (q.full || q.scale != 1) {
    return fail("Only a screenshot takes a scale or the whole content.");
  }
  return std::nullopt;
}

Check textChecks(const Q& q) {
  // Lengths count bytes: 65536 pass for insert, 65537 do not. Empty, too long and NUL get
  // sentences of their own here, while eval folds them into one.
  if (q.verb == V::insert) {
    if (!q.text || q.text->empty()) return fail("Insert requires nonempty text.");
    if (std::ssize(*q.text) > Q::insertLimit) return fail("Insert text is limited to 64 KiB.");
    if (hasNul(*q.text)) return fail("Insert text cannot contain NUL.");
  } else if (q.verb == V::webEval) {
    if (!q.text || q.text->empty() || hasNul(*q.text) || std::ssize(*q.text) > Q::scriptLimit)
      return fail("Eval requires a script of at most 256 KiB.");
  } else if (q.text) {
    return fail("Only insert and eval take text.");
  }
  return std::nullopt;
}

// A new pane may be put by a pane reference, a workspace or a place, and no two of these go
// together; giving none passes.
Check webOpenChecks(const Q& q) {
  if (!q.url || !WebTarget::allowed(*q.url)) return fail("Open needs an http, https or file URL.");
  if (q.alias && !TerminalAlias::isValid(*q.alias)) return fail(TerminalAlias::rule);
  if (q.kind) return fail("Open takes a URL, an alias, and a terminal or a workspace.");
  if (q.id) {
    if (auto f = invalidReference(*q.id)) return f;
    if (q.workspace) return fail("Open a column beside a pane or in a workspace, not both.");
  }
  if (q.place) {
    auto placed = PanePlacement::parse(*q.place);
    if (!placed) return QueryFailure{ReplyCode::malformed, placed.error().message};
    // A place may still name Q::here at this point; the ID above gets no such exemption.
    if (placed->reference && *placed->reference != Q::here)
      if (auto f = invalidReference(*placed->reference)) return f;
    if (q.id || q.workspace) return fail("Give a place or a workspace, not both.");
  }
  if (q.background && std::find(std::begin(kBackgrounds), std::end(kBackgrounds), *q.background) == std::end(kBackgrounds))
    return fail("The background is system or orvane.");
  return std::nullopt;
}

Check targetChecks(const Q& q) {
  if (q.verb == V::webOpen) return webOpenChecks(q);
  if (q.url) return fail("Only open takes a URL.");
  if (q.background) return fail("Only open takes a background.");
  if (q.place) return fail("Only open takes a place.");
  if (q.verb == V::list) {
    if (q.id) {
      if (auto f = invalidReference(*q.id)) return f;
      if (q.alias || q.workspace || q.kind)
        return fail("List one terminal by reference, or filter by alias, workspace and kind.");
      return std::nullopt;
    }
    if (q.alias && !TerminalAlias::isValid(*q.alias)) return fail(TerminalAlias::rule);
    // Kinds are compared with case: "Terminal" is refused, while "web" is accepted.
    if (q.kind && !TerminalRecord::isAcceptedKind(*q.kind)) return fail("Kind must be terminal or preview.");
    return std::nullopt;
  }
  if (!q.id) return fail("A terminal ID or @alias is required.");
  if (auto f = invalidReference(*q.id)) return f;
  if (q.verb == V::alias) {
    // A blank alias is how a caller removes one.
    if (q.alias && !QueryText::trimmed(*q.alias).empty() && !TerminalAlias::isValid(*q.alias))
      return fail(TerminalAlias::rule);
  } else if (q.alias) {
    return fail("Alias, workspace and kind filters apply only to ls.");
  }
  // Stands outside the branch above because the alias verb must refuse these as well.
  if (q.workspace || q.kind) return fail("Alias, workspace and kind filters apply only to ls.");
  return std::nullopt;
}

Check generalChecks(const Q& q) {
  if (q.all) return fail("Only layout get takes all.");
  if (q.since || q.types || q.exit || q.follow || q.newOnly)
    return fail("Only events takes a sequence number, types, an exit filter or follow.");
  if (q.name || q.check || q.apply) return fail("Only settings and theme commands take a name, check or apply.");
  // The order decides which sentence a query with several misfits gets. Tail with text and no ID
  // is told about the text, because textChecks runs before targetChecks.
  for (Check (*step)(const Q&) : {transferChecks, sshSessionChecks, readingChecks, textChecks, targetChecks})
    if (auto f = step(q)) return f;
  // Reached last, and by general verbs only: settingsExport with lines = 0 passes, tail with an ID
  // and lines = 0 fails here.
  if (q.lines < 1) return fail("Row count must be a positive integer.");
  return std::nullopt;
}

// Order matters. Settings verbs and whoami are settled before workspaces is looked at, so the flag
// passes on them; layout verbs and events come after, so the flag is refused on them.
Check firstFault(const Q& q) {
  if (std::find(Q::settingsVerbs.begin(), Q::settingsVerbs.end(), q.verb) != Q::settingsVerbs.end())
    return settingsChecks(q);
  if (q.verb == V::whoami) return whoamiChecks(q);
  if (q.workspaces) {
    if (q.verb != V::list || q.id || q.alias || q.kind)
      return fail("Listing workspaces takes only --workspace; not a pane, an alias or a kind.");
    return generalChecks(q);
  }
  if (std::find(Q::layoutVerbs.begin(), Q::layoutVerbs.end(), q.verb) != Q::layoutVerbs.end()) return layoutChecks(q);
  if (q.verb == V::events) return eventChecks(q);
  return generalChecks(q);
}

}  // namespace

std::expected<void, QueryFailure> Q::validate() const {
  if (Check fault = firstFault(*this)) return std::unexpected(std::move(*fault));
  return {};
}

}  // namespace orvane
