// One entry of the application's event log: what happened, to which pane
// or workspace, who caused it, and type-specific details. Text that
// programs control stands apart in `untrusted`, so readers can tell the
// application's own statements from what a program wrote.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

// The event types, in the order of allCases: each case and its name.
#define ORVANE_EVENT_KINDS(X) \
  X(commandStarted, "command.started") \
  X(commandFinished, "command.finished") \
  X(programStatus, "program.status") \
  X(programRequest, "program.request") \
  X(bell, "bell") \
  X(paneOpened, "pane.opened") \
  X(paneClosed, "pane.closed") \
  X(paneFocused, "pane.focused") \
  X(paneDirectory, "pane.directory") \
  X(paneAlias, "pane.alias") \
  X(workspaceOpened, "workspace.opened") \
  X(workspaceClosed, "workspace.closed") \
  X(workspaceSelected, "workspace.selected") \
  X(settingsChanged, "settings.changed") \
  X(closeUndone, "close.undone") \
  X(previewNavigated, "preview.navigated") \
  X(layoutChanged, "layout.changed") \
  X(accessAllowed, "access.allowed") \
  X(accessRefused, "access.refused") \
  X(accessRemoved, "access.removed")

struct OrvaneEvent {
  enum class Kind {
#define ORVANE_EVENT_KIND_CASE(name, raw) name,
    ORVANE_EVENT_KINDS(ORVANE_EVENT_KIND_CASE)
#undef ORVANE_EVENT_KIND_CASE
  };
  static constexpr std::array kindNames = {
#define ORVANE_EVENT_KIND_NAME(name, raw) std::string_view(raw),
      ORVANE_EVENT_KINDS(ORVANE_EVENT_KIND_NAME)
#undef ORVANE_EVENT_KIND_NAME
  };
  static std::optional<Kind> kindNamed(std::string_view raw);
  static std::string_view kindName(Kind kind) { return kindNames[static_cast<size_t>(kind)]; }

  struct Actor {
    std::string kind = "app";  // "user", "app", "pane" or "program"
    std::optional<std::string> pane;
    std::optional<std::string> program;

    static Actor app() { return {}; }
    static Actor user() { return {"user", std::nullopt, std::nullopt}; }
    static Actor ofPane(std::string id) { return {"pane", std::move(id), std::nullopt}; }
    static Actor userIn(std::optional<std::string> pane) { return {"user", std::move(pane), std::nullopt}; }
    static Actor programIn(std::string name, std::optional<std::string> pane) {
      return {"program", std::move(pane), std::move(name)};
    }

    bool operator==(const Actor&) const = default;
    JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
    static Decoded<Actor> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<Actor>(value); }
    template <class V, class Self>
    static void members(V& v, Self& self) {
      v("kind", self.kind);
      v("pane", self.pane);
      v("program", self.program);
    }
  };

  struct Untrusted {
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::optional<std::string> directory;
    std::optional<std::string> url;

    // An empty text counts as present.
    bool isEmpty() const { return !title && !message && !directory && !url; }
    bool operator==(const Untrusted&) const = default;
    JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
    static Decoded<Untrusted> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<Untrusted>(value); }
    template <class V, class Self>
    static void members(V& v, Self& self) {
      v("title", self.title);
      v("message", self.message);
      v("directory", self.directory);
      v("url", self.url);
    }
  };

  OrvaneEvent() = default;
  explicit OrvaneEvent(Kind type) : type(type) {}

  uint64_t seq = 0;
  std::string time;
  std::string run;
  Kind type = Kind::bell;
  std::optional<std::string> pane;
  std::optional<std::string> alias;
  std::optional<std::string> workspace;
  std::optional<std::string> workspaceId;
  std::optional<int64_t> window;
  Actor actor;
  std::optional<Untrusted> untrusted;
  std::optional<int64_t> exit;
  std::optional<uint64_t> durationMs;
  std::optional<std::string> task;
  std::optional<std::string> state;
  std::optional<std::string> kind;
  std::optional<std::vector<std::string>> keys;
  std::optional<std::string> source;
  std::optional<std::string> what;

  // Whole milliseconds of a command's run, the remainder dropped.
  static uint64_t milliseconds(std::chrono::nanoseconds duration);
  // UTC to the nearest millisecond: 2026-03-01T09:05:07.042Z.
  static std::string timestamp(std::chrono::system_clock::time_point time);
  // The event as the log keeps it: numbered, timed, of this run, and
  // without an untrusted part that holds nothing.
  OrvaneEvent stamped(uint64_t seq, std::string time, std::string run) const;

  bool operator==(const OrvaneEvent&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<OrvaneEvent> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<OrvaneEvent>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("seq", self.seq);
    v("time", self.time);
    v("run", self.run);
    v.named("type", self.type, kindNames, "The event type is not known.");
    v("pane", self.pane);
    v("alias", self.alias);
    v("workspace", self.workspace);
    v("workspaceId", self.workspaceId);
    v("window", self.window);
    v("actor", self.actor);
    v("untrusted", self.untrusted);
    v("exit", self.exit);
    v("durationMs", self.durationMs);
    v("task", self.task);
    v("state", self.state);
    v("kind", self.kind);
    v("keys", self.keys);
    v("source", self.source);
    v("what", self.what);
  }
};

}  // namespace orvane
