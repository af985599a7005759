/*
 * Converts a finished command's record, and a list of such commands, to and from JSON, and
 * prepares the duration and finish time they carry. Writing and reading use the same key names, so
 * a renamed key has to change on both sides. Reading goes through one Fields object per record,
 * and its finish() produces the Decoded result.
 */
#include "OrvaneApp/TerminalCommandContext.h"

#include <cmath>

namespace orvane {
namespace {

// Writes an explicit null for a missing value, so the key stays present in the output.
template <class T>
JsonOut orNull(const std::optional<T>& value) {
  return value ? JsonOut(*value) : JsonOut(nullptr);
}

}  // namespace

uint64_t TerminalCommandContext::milliseconds(double seconds) {
  double ms = std::round(seconds * 1000);
  // Written as a negated comparison so that NaN lands here too, along with zero and negative
  // durations. For example, 1.2346 seconds becomes 1234.6 and rounds to 1235.
  if (!(ms > 0)) return 0;
  // The bound is 2 to the 64th, one above UINT64_MAX. Converting a double that large to uint64_t
  // is undefined, so it saturates instead.
  if (ms >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(ms);
}

std::string TerminalCommandContext::finishedAtText(std::chrono::system_clock::time_point time) {
  // floor rounds towards the past, so the text is never later than the given time, even before the
  // epoch.
  return QueryText::utcTime(std::chrono::floor<std::chrono::milliseconds>(time), false);
}

JsonOut TerminalCommandContext::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["id"] = id;
  out["command"] = command;
  out["output"] = output;
  out["truncated"] = truncated;
  out["exitCode"] = orNull(exitCode);
  out["durationMs"] = orNull(durationMs);
  out["finishedAt"] = orNull(finishedAt);
  out["workingDirectory"] = orNull(workingDirectory);
  // Unlike the optional fields above, a missing remote leaves its key out altogether.
  if (remote) out["remote"] = remote->toJSON();
  return out;
}

Decoded<TerminalCommandContext> TerminalCommandContext::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  TerminalCommandContext context;
  context.version = in.integer("version");
  context.id = in.text("id");
  context.command = in.text("command");
  context.output = in.text("output");
  context.truncated = in.flag("truncated");
  context.exitCode = in.optionalInteger("exitCode");
  context.durationMs = in.optionalUnsigned("durationMs");
  context.finishedAt = in.optionalText("finishedAt");
  context.workingDirectory = in.optionalText("workingDirectory");
  context.remote = in.optionalRecord<TerminalRemoteHost>("remote");
  return in.finish(std::move(context));
}

JsonOut TerminalCommandList::Entry::toJSON() const {
  JsonOut out = JsonOut::object();
  out["at"] = at;
  out["command"] = command;
  out["exitCode"] = orNull(exitCode);
  out["durationMs"] = orNull(durationMs);
  out["finishedAt"] = orNull(finishedAt);
  return out;
}

Decoded<TerminalCommandList::Entry> TerminalCommandList::Entry::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  Entry entry;
  entry.at = in.integer("at");
  entry.command = in.text("command");
  entry.exitCode = in.optionalInteger("exitCode");
  entry.durationMs = in.optionalUnsigned("durationMs");
  entry.finishedAt = in.optionalText("finishedAt");
  return in.finish(std::move(entry));
}

JsonOut TerminalCommandList::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["id"] = id;
  // The entries keep their order in the array, and they carry no version of their own.
  out["commands"] = jsonArray(commands);
  return out;
}

Decoded<TerminalCommandList> TerminalCommandList::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  TerminalCommandList list;
  list.version = in.integer("version");
  list.id = in.text("id");
  list.commands = in.records<Entry>("commands");
  return in.finish(std::move(list));
}

}  // namespace orvane
