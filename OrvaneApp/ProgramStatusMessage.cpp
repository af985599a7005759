/*
 * Decodes a program's status message from JSON, all or nothing. Every field is optional, but one
 * field of the wrong type rejects the whole message. The read helpers return false only for such a
 * value; absence counts as success and leaves the output untouched.
 */
#include "OrvaneApp/ProgramStatusMessage.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

namespace orvane {
namespace {

using Json = nlohmann::json;

// A missing key or a JSON null leaves the field absent; any other value of
// the wrong type fails the whole message.
bool readText(const Json& object, const char* key, std::optional<std::string>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool readInteger(const Json& object, const char* key, std::optional<int64_t>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  // Tested first because nlohmann's is_number_integer also holds for unsigned values, and those
  // above INT64_MAX would wrap to negative numbers.
  if (it->is_number_unsigned()) {
    if (it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(it->get<uint64_t>());
    return true;
  }
  if (it->is_number_integer()) {
    out = it->get<int64_t>();
    return true;
  }
  // 40.0 is the integer 40; 40.5 is not an integer.
  if (it->is_number_float()) {
    double value = it->get<double>();
    // NaN fails the first test, as it equals nothing, and infinity fails the range. The limit of
    // 9.2e18 lies just below 2^63, about 9.223e18, so the cast cannot overflow.
    if (std::trunc(value) != value || !(value >= -9.2e18 && value <= 9.2e18)) return false;
    out = static_cast<int64_t>(value);
    return true;
  }
  return false;
}

bool readState(const Json& object, std::optional<ProgramStatus::State>& out) {
  std::optional<std::string> raw;
  if (!readText(object, "state", raw)) return false;
  if (!raw) return true;
  out = ProgramStatus::stateFromRaw(*raw);
  // A state word that stateFromRaw does not know fails the message, whereas a missing state does
  // not.
  return out.has_value();
}

}  // namespace

std::optional<ProgramStatusMessage> ProgramStatusMessage::fromJSON(std::string_view json) {
  // Checked before parsing, so an oversized text costs no parse.
  if (json.size() > kMaxBytes) return std::nullopt;
  // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
  Json object = Json::parse(json.begin(), json.end(), nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  ProgramStatusMessage message;
  // Stops at the first bad field. What was read until then is dropped with the message.
  bool ok = readText(object, "event", message.event) &&
            readText(object, "contextAction", message.contextAction) &&
            readText(object, "contextMetadata", message.contextMetadata) &&
            readState(object, message.state) && readText(object, "id", message.id) &&
            readText(object, "app", message.app) && readText(object, "title", message.title) &&
            readText(object, "msg", message.msg) && readText(object, "kind", message.kind) &&
            readInteger(object, "progress", message.progress);
  if (!ok) return std::nullopt;
  return message;
}

}  // namespace orvane
