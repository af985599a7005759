/*
 * Writes the answer as a JSON object and reads it back under the same keys, so a key changed in
 * one direction must change in the other. Reading goes through one Fields object per record, and
 * its finish call turns the filled struct into the Decoded result.
 */
#include "OrvaneApp/CallerInfo.h"

#include "OrvaneApp/TerminalRecord.h"

namespace orvane {

JsonOut CallerInfo::Entry::toJSON() const {
  JsonOut out = JsonOut::object();
  out["permission"] = permission;
  out["answer"] = answer;
  if (until) out["until"] = *until;
  return out;
}

Decoded<CallerInfo::Entry> CallerInfo::Entry::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  Entry entry;
  entry.permission = in.text("permission");
  entry.answer = in.text("answer");
  entry.until = in.optionalText("until");
  return in.finish(std::move(entry));
}

JsonOut CallerInfo::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["caller"] = caller;
  if (program) out["program"] = *program;
  if (remembered) out["remembered"] = *remembered;
  if (pane) out["pane"] = *pane;
  if (host) out["host"] = *host;
  // These tests ask whether the optional is set, not what it holds: an empty permission list is
  // still written, as is a remembered value of false.
  if (permissions) out["permissions"] = jsonArray(*permissions);
  if (hint) out["hint"] = *hint;
  return out;
}

Decoded<CallerInfo> CallerInfo::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  CallerInfo info;
  info.version = in.integer("version");
  info.caller = in.text("caller");
  info.program = in.optionalText("program");
  info.remembered = in.optionalFlag("remembered");
  info.pane = in.optionalText("pane");
  info.host = in.optionalText("host");
  info.permissions = in.optionalRecords<Entry>("permissions");
  info.hint = in.optionalText("hint");
  return in.finish(std::move(info));
}

}  // namespace orvane
