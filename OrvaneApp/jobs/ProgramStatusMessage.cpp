#include "OrvaneApp/jobs/ProgramStatusMessage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace orvane {
namespace {

using Json = nlohmann::json;

// A missing key or a JSON null leaves the field absent; any other value of
// the wrong type fails the whole message.
bool readText(Json& value, std::optional<std::string>& out) {
  if (value.is_null()) return true;
  if (!value.is_string()) return false;
  out = std::move(value.get_ref<std::string&>());
  return true;
}

bool readInteger(const Json& value, std::optional<int64_t>& out) {
  if (value.is_null()) return true;
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(value.get<uint64_t>());
    return true;
  }
  if (value.is_number_integer()) {
    out = value.get<int64_t>();
    return true;
  }
  // 40.0 is the integer 40; 40.5 is not an integer.
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (std::trunc(number) != number || !(number >= -9.2e18 && number <= 9.2e18)) return false;
    out = static_cast<int64_t>(number);
    return true;
  }
  return false;
}

bool readState(Json& value, std::optional<ProgramStatus::State>& out) {
  std::optional<std::string> raw;
  if (!readText(value, raw)) return false;
  if (!raw) return true;
  out = ProgramStatus::stateFromRaw(*raw);
  return out.has_value();
}

// The fields of interest, read as the parser meets them: a program may
// report in a tight loop, and a whole document per report costs more than
// the report. A repeated key keeps its last value, as a document would.
enum Field : size_t {
  kEvent, kContextAction, kContextMetadata, kState, kID, kApp, kTitle, kMsg, kKind, kProgress, kFieldCount
};

constexpr std::array<std::string_view, kFieldCount> kFieldNames{
    "event", "contextAction", "contextMetadata", "state", "id", "app", "title", "msg", "kind", "progress"};

class FieldReader {
 public:
  std::array<Json, kFieldCount> fields;

  bool null() { return value(Json()); }
  bool boolean(bool b) { return value(Json(b)); }
  bool number_integer(Json::number_integer_t n) { return value(Json(n)); }
  bool number_unsigned(Json::number_unsigned_t n) { return value(Json(n)); }
  bool number_float(Json::number_float_t n, const Json::string_t&) { return value(Json(n)); }
  bool string(Json::string_t& text) { return value(Json(std::move(text))); }
  bool binary(Json::binary_t&) { return value(Json::array()); }
  bool start_object(size_t) { return open(); }
  bool end_object() { return close(); }
  bool start_array(size_t) { return depth_ > 0 && open(); }
  bool end_array() { return close(); }
  bool key(Json::string_t& name) {
    if (depth_ != 1) return true;
    const auto* found = std::ranges::find(kFieldNames, name);
    field_ = found == kFieldNames.end() ? kFieldCount : static_cast<size_t>(found - kFieldNames.begin());
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  // Only the outer object's own values count; a container there is of the
  // wrong type for every field.
  bool value(Json v) {
    if (depth_ == 0) return false;
    if (depth_ == 1 && field_ < kFieldCount) fields[field_] = std::move(v);
    return true;
  }
  bool open() {
    if (depth_ == 1 && field_ < kFieldCount) fields[field_] = Json::array();
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  size_t depth_ = 0;
  size_t field_ = kFieldCount;
};

}  // namespace

std::optional<ProgramStatusMessage> ProgramStatusMessage::fromJSON(std::string_view json) {
  if (json.size() > kMaxBytes) return std::nullopt;
  FieldReader reader;
  if (!Json::sax_parse(json.begin(), json.end(), &reader)) return std::nullopt;
  auto& f = reader.fields;
  ProgramStatusMessage message;
  bool ok = readText(f[kEvent], message.event) && readText(f[kContextAction], message.contextAction) &&
            readText(f[kContextMetadata], message.contextMetadata) && readState(f[kState], message.state) &&
            readText(f[kID], message.id) && readText(f[kApp], message.app) &&
            readText(f[kTitle], message.title) && readText(f[kMsg], message.msg) &&
            readText(f[kKind], message.kind) && readInteger(f[kProgress], message.progress);
  if (!ok) return std::nullopt;
  return message;
}

}  // namespace orvane
