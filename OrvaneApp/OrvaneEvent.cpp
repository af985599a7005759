/*
 * Converts events to and from JSON and gives them their place in a log. An event is filled in
 * first, then stamped() returns a copy with its number, time and run, and toJSON() writes that.
 * Optional fields are left out when unset, and fromJSON() reads the same keys back through one
 * field reader that gathers failures until finish().
 */
#include "OrvaneApp/OrvaneEvent.h"

namespace orvane {
namespace {

void putIfPresent(JsonOut& out, const char* key, const std::optional<std::string>& value) {
  if (value) out[key] = *value;
}

}  // namespace

// The position in kindNames is cast straight to the enum, so the names must stay in the order of
// the Kind values.
std::optional<OrvaneEvent::Kind> OrvaneEvent::kindNamed(std::string_view raw) {
  for (size_t i = 0; i < kindNames.size(); ++i)
    if (kindNames[i] == raw) return static_cast<Kind>(i);
  return std::nullopt;
}

uint64_t OrvaneEvent::milliseconds(std::chrono::nanoseconds duration) {
  // Negative durations must become 0 before the cast, which would turn them into huge numbers. The
  // division drops the remainder: 1,999,999 ns gives 1.
  return duration.count() <= 0 ? 0 : static_cast<uint64_t>(duration.count()) / 1000000;
}

std::string OrvaneEvent::timestamp(std::chrono::system_clock::time_point time) {
  // Rounds to the nearest millisecond instead of cutting off, so 1.9996 s is written as 2.000 s.
  return QueryText::utcTime(std::chrono::round<std::chrono::milliseconds>(time), true);
}

OrvaneEvent OrvaneEvent::stamped(uint64_t number, std::string at, std::string logRun) const {
  OrvaneEvent out = *this;
  out.seq = number;
  out.time = std::move(at);
  out.run = std::move(logRun);
  // toJSON() writes any record that is present, so an empty one is dropped here to keep a bare
  // "untrusted" object out of the log.
  if (out.untrusted && out.untrusted->isEmpty()) out.untrusted.reset();
  return out;
}

JsonOut OrvaneEvent::Actor::toJSON() const {
  JsonOut out = JsonOut::object();
  out["kind"] = kind;
  putIfPresent(out, "pane", pane);
  putIfPresent(out, "program", program);
  return out;
}

Decoded<OrvaneEvent::Actor> OrvaneEvent::Actor::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  Actor actor;
  actor.kind = in.text("kind");
  actor.pane = in.optionalText("pane");
  actor.program = in.optionalText("program");
  return in.finish(std::move(actor));
}

JsonOut OrvaneEvent::Untrusted::toJSON() const {
  JsonOut out = JsonOut::object();
  putIfPresent(out, "title", title);
  putIfPresent(out, "message", message);
  putIfPresent(out, "directory", directory);
  putIfPresent(out, "url", url);
  return out;
}

Decoded<OrvaneEvent::Untrusted> OrvaneEvent::Untrusted::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  Untrusted untrusted;
  untrusted.title = in.optionalText("title");
  untrusted.message = in.optionalText("message");
  untrusted.directory = in.optionalText("directory");
  untrusted.url = in.optionalText("url");
  return in.finish(std::move(untrusted));
}

JsonOut OrvaneEvent::toJSON() const {
  JsonOut out = JsonOut::object();
  out["seq"] = seq;
  out["time"] = time;
  out["run"] = run;
  out["type"] = std::string(kindName(type));
  putIfPresent(out, "pane", pane);
  putIfPresent(out, "alias", alias);
  putIfPresent(out, "workspace", workspace);
  putIfPresent(out, "workspaceId", workspaceId);
  if (window) out["window"] = *window;
  out["actor"] = actor.toJSON();
  if (untrusted) out["untrusted"] = untrusted->toJSON();
  // The test is for presence, not value, so an exit code of 0 is still written.
  if (exit) out["exit"] = *exit;
  if (durationMs) out["durationMs"] = *durationMs;
  putIfPresent(out, "task", task);
  putIfPresent(out, "state", state);
  putIfPresent(out, "kind", kind);
  if (keys) out["keys"] = JsonOut(*keys);
  putIfPresent(out, "source", source);
  putIfPresent(out, "what", what);
  return out;
}

Decoded<OrvaneEvent> OrvaneEvent::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  OrvaneEvent event;
  event.seq = in.unsignedInteger("seq");
  event.time = in.text("time");
  event.run = in.text("run");
  std::string type = in.text("type");
  // The name is looked up only if the fields so far were read without failure; otherwise a missing
  // type would also be looked up, as an unknown one.
  if (!in.failed()) {
    if (auto kind = kindNamed(type)) event.type = *kind;
    else in.fail("The event type is not known.");
  }
  event.pane = in.optionalText("pane");
  event.alias = in.optionalText("alias");
  event.workspace = in.optionalText("workspace");
  event.workspaceId = in.optionalText("workspaceId");
  event.window = in.optionalInteger("window");
  // The actor is required, unlike the untrusted record on the next line, matching toJSON(), which
  // writes it unconditionally.
  event.actor = in.record<Actor>("actor");
  event.untrusted = in.optionalRecord<Untrusted>("untrusted");
  event.exit = in.optionalInteger("exit");
  event.durationMs = in.optionalUnsigned("durationMs");
  event.task = in.optionalText("task");
  event.state = in.optionalText("state");
  event.kind = in.optionalText("kind");
  event.keys = in.optionalTexts("keys");
  event.source = in.optionalText("source");
  event.what = in.optionalText("what");
  return in.finish(std::move(event));
}

}  // namespace orvane
