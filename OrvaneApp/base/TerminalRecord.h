// One live pane, a terminal or a preview, as the automation boundary sees
// it: what the list verb answers with, what references resolve over and
// what other results take their identity from. A record the query may not
// read keeps its place but withholds what the pane's programs wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalID.h"

namespace orvane {

struct TerminalRemoteHost {
  std::string host;
  std::optional<std::string> user;
  std::optional<std::string> workingDirectory;
  std::optional<std::string> kind;

  bool operator==(const TerminalRemoteHost&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<TerminalRemoteHost> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<TerminalRemoteHost>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("host", self.host);
    v("user", self.user);
    v("workingDirectory", self.workingDirectory);
    v("kind", self.kind);
  }
};

struct TerminalForward {
  std::string remote;  // the target's display form
  int64_t localPort = 0;
  std::string url;
  std::optional<bool> sharedConnection;  // never false

  bool operator==(const TerminalForward&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<TerminalForward> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<TerminalForward>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("remote", self.remote);
    v("localPort", self.localPort);
    v("url", self.url);
    v("sharedConnection", self.sharedConnection);
  }
  // "http://localhost:" + port + "/".
  static std::string localURL(int64_t port);
};

struct TerminalRecord {
  static constexpr std::string_view terminalKind = "terminal";
  static constexpr std::string_view previewKind = "preview";
  static constexpr std::string_view retiredWebKind = "web";
  static bool isAcceptedKind(std::string_view kind);
  // "web" asks for previews; every other text stays as it is.
  static std::string kindFilter(std::string_view kind);

  Uuid id;
  std::string kind;
  int64_t window = 0;
  std::string workspace;
  std::optional<std::string> alias;
  std::string title;
  std::optional<std::string> workingDirectory;
  bool commandRunning = false;
  bool focused = false;
  std::optional<TerminalRemoteHost> remote;
  std::vector<TerminalForward> forwards;  // by ascending local port
  std::optional<std::string> url;
  std::optional<std::string> agentChannel;
  std::optional<Uuid> workspaceId;
  bool withheld = false;

  bool operator==(const TerminalRecord&) const = default;

  // The same record without what the pane's programs control.
  TerminalRecord withholding() const;
  // Forwards in the order records carry them.
  static void sortForwards(std::vector<TerminalForward>& forwards);

  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<TerminalRecord> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<TerminalRecord>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v.id("id", self.id, "Invalid terminal ID");
    v("kind", self.kind);
    v("window", self.window);
    v("workspace", self.workspace);
    v("workspaceId", self.workspaceId);
    v("alias", self.alias);
    v("title", self.title);
    v("workingDirectory", self.workingDirectory);
    v("commandRunning", self.commandRunning);
    v("focused", self.focused);
    v("remote", self.remote);
    v.unlessEmpty("forwards", self.forwards);
    v("url", self.url);
    v("agentChannel", self.agentChannel);
    v.whenTrue("withheld", self.withheld);
  }
};

struct TerminalList {
  int64_t version = 3;
  std::vector<TerminalRecord> terminals;

  bool operator==(const TerminalList&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<TerminalList> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<TerminalList>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("terminals", self.terminals);
  }
};

}  // namespace orvane
