// The request model of automation: one verb and every option any verb takes,
// as one flat record. The command-line companion sends it inside a request;
// the Apple-event route builds the same record. Decoding is strict (every
// flag and count must be present); validate() then decides whether the
// options fit the verb, before any handler sees the query.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/PanePlacement.h"
#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

// The verbs, in the order of allCases; each is sent as its own name.
#define ORVANE_QUERY_VERBS(X) \
  X(list) \
  X(cat) \
  X(tail) \
  X(focus) \
  X(alias) \
  X(insert) \
  X(context) \
  X(upload) \
  X(download) \
  X(sshSession) \
  X(forward) \
  X(screenshot) \
  X(webOpen) \
  X(webReload) \
  X(webConsole) \
  X(webEval) \
  X(settingsExport) \
  X(settingsKeys) \
  X(settingsImport) \
  X(themeList) \
  X(themeImport) \
  X(whoami) \
  X(events) \
  X(layoutGet) \
  X(layoutSchema) \
  X(layoutSet)

struct TerminalQuery {
  enum class Verb {
#define ORVANE_QUERY_VERB_CASE(name) name,
    ORVANE_QUERY_VERBS(ORVANE_QUERY_VERB_CASE)
#undef ORVANE_QUERY_VERB_CASE
  };
  static constexpr std::array verbNames = {
#define ORVANE_QUERY_VERB_NAME(name) std::string_view(#name),
      ORVANE_QUERY_VERBS(ORVANE_QUERY_VERB_NAME)
#undef ORVANE_QUERY_VERB_NAME
  };
  static constexpr std::array<Verb, 3> layoutVerbs = {Verb::layoutGet, Verb::layoutSchema, Verb::layoutSet};
  static constexpr std::array<Verb, 5> settingsVerbs = {Verb::settingsExport, Verb::settingsKeys, Verb::settingsImport,
                                                        Verb::themeList, Verb::themeImport};
  static std::optional<Verb> verbNamed(std::string_view raw);
  static std::string_view verbName(Verb verb) { return verbNames[static_cast<size_t>(verb)]; }

  static constexpr int64_t settingsLimit = 1048576;
  static constexpr int64_t scriptLimit = 262144;
  static constexpr int64_t insertLimit = 65536;
  static constexpr int64_t uploadLimit = 256;
  static constexpr int64_t scaleLimit = 3;
  static constexpr int64_t atLimit = 10000;
  static constexpr int64_t recentLimit = 100;
  static constexpr int64_t eventLimit = 1000;
  static constexpr std::string_view here = ".";

  Verb verb = Verb::list;
  std::optional<std::string> id;
  std::optional<std::string> alias;
  std::optional<std::string> workspace;
  std::optional<std::string> kind;
  bool screen = false;
  bool ansi = false;
  int64_t lines = 10;
  std::optional<std::string> text;
  std::optional<std::string> url;
  std::optional<std::string> place;
  std::optional<std::string> background;
  bool full = false;
  int64_t scale = 1;
  std::optional<std::vector<std::string>> files;
  std::optional<std::string> destination;
  bool force = false;
  std::optional<std::string> peer;
  std::optional<std::string> socket;
  std::optional<int32_t> pid;
  bool shared = false;
  std::optional<std::string> agentToken;
  std::optional<std::string> host;
  std::optional<std::string> target;
  bool close = false;
  bool run = false;
  int64_t at = 1;
  std::optional<int64_t> recent;
  std::optional<std::string> name;
  bool check = false;
  bool apply = false;
  std::optional<uint64_t> since;
  std::optional<std::vector<std::string>> types;
  std::optional<std::string> exit;
  bool follow = false;
  bool newOnly = false;
  bool all = false;
  bool workspaces = false;

  bool operator==(const TerminalQuery&) const = default;

  // Every key is written in this order; decoding needs every flag and count.
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<TerminalQuery> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<TerminalQuery>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v.named("verb", self.verb, verbNames, "The verb is not known.");
    v("id", self.id);
    v("alias", self.alias);
    v("workspace", self.workspace);
    v("kind", self.kind);
    v("screen", self.screen);
    v("ansi", self.ansi);
    v("lines", self.lines);
    v("text", self.text);
    v("url", self.url);
    v("place", self.place);
    v("background", self.background);
    v("full", self.full);
    v("scale", self.scale);
    v("files", self.files);
    v("destination", self.destination);
    v("force", self.force);
    v("peer", self.peer);
    v("socket", self.socket);
    v("pid", self.pid);
    v("shared", self.shared);
    v("agentToken", self.agentToken);
    v("host", self.host);
    v("target", self.target);
    v("close", self.close);
    v("run", self.run);
    v("at", self.at);
    v("recent", self.recent);
    v("name", self.name);
    v("check", self.check);
    v("apply", self.apply);
    v("since", self.since);
    v("types", self.types);
    v("exit", self.exit);
    v("follow", self.follow);
    v("newOnly", self.newOnly);
    v("all", self.all);
    v("workspaces", self.workspaces);
  }

  // The first option that does not fit the verb, as a -1700 failure.
  std::expected<void, QueryFailure> validate() const;
  // Whether "." names a terminal: in `id`, `peer` or the place's reference.
  bool namesHere() const;
  // A copy with "." replaced by `here`, the caller's terminal ID.
  TerminalQuery resolvingHere(std::string_view here) const;
  // The query as a caller in `terminal` (its ID, or none) means it; a
  // caller outside every terminal may not use ".".
  std::expected<TerminalQuery, QueryFailure> resolvedFor(std::optional<std::string_view> terminal) const;
  // The parsed place; a webOpen beside an `id` goes to its right.
  std::optional<PanePlacement> placement() const;
};

}  // namespace orvane
