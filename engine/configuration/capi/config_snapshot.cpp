// A configuration's applied settings as a JSON array of their arguments,
// and such an array applied to a configuration.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/base/json_writer.h"
#include "engine/configuration/capi/config_handle.h"
#include "engine/configuration/capi/extension_arguments.h"
#include "engine/configuration/capi/settable_keys.h"
#include "engine/config/values/utf8.h"

namespace plinket::config {
namespace {

// Not UTF-8: the bytes' values, so the element still round-trips.
Result<void> snapshot_element(ByteWriter& writer, std::string_view argument) {
  // The choice is made per element, so one array can mix strings and byte lists; element_bytes
  // accepts both forms when the snapshot is loaded.
  if (utf8_valid(argument)) return json_write_string(writer, argument);
  return json_write_byte_array(writer, argument);
}

// Everything before the first "-e": what follows it is a command.
Result<void> snapshot_write(const Config& config, ByteWriter& writer) {
  if (auto r = byte_writer_write_byte(writer, '['); !r) return r;
  bool first = true;
  for (const ReplayStep& step : config._replay_steps.span()) {
    // The command's words are recorded as plain arg steps too, so without this stop a word such as
    // "--font-size=9" would be taken for a setting.
    if (step.kind == ReplayStepKind::dash_e) break;
    // Loading refuses the whole array for one key that is not settable, so such steps are left out
    // here.
    if (step.kind != ReplayStepKind::arg || !settable_argument(step.text)) continue;
    if (!first) {
      if (auto r = byte_writer_write_byte(writer, ','); !r) return r;
    }
    // Reached only by steps that pass the filter, so skipped steps leave no stray comma.
    first = false;
    if (auto r = snapshot_element(writer, step.text); !r) return r;
  }
  return byte_writer_write_byte(writer, ']');
}

std::optional<std::string> element_bytes(const nlohmann::json& element) {
  if (element.is_string()) return element.get<std::string>();
  if (!element.is_array()) return std::nullopt;
  std::string bytes;
  for (const nlohmann::json& byte : element) {
    // A fraction such as 1.0 or a boolean is refused here. An unsigned number too large for
    // int64_t turns negative in the conversion below and fails the range check.
    if (!byte.is_number_integer()) return std::nullopt;
    auto value = byte.get<int64_t>();
    if (value < 0 || value > 255) return std::nullopt;
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

// Every element checked before any is applied.
std::optional<std::vector<std::string>> snapshot_parse(std::string_view text) {
  // The last argument turns exceptions off: bad JSON, trailing text included, gives a discarded
  // value instead.
  auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded() || !json.is_array()) return std::nullopt;
  std::vector<std::string> elements;
  for (const nlohmann::json& element : json) {
    auto bytes = element_bytes(element);
    // The key check looks no further than the first "=", so a zero byte in the value needs its own
    // test.
    if (!bytes || !settable_argument(*bytes) || bytes->find('\0') != std::string::npos) return std::nullopt;
    elements.push_back(std::move(*bytes));
  }
  return elements;
}

}  // namespace
}  // namespace plinket::config

using namespace plinket;
using namespace plinket::config;

extern "C" plinket_string_s zindle_config_snapshot(plinket_config_t handle) {
  ByteWriterGrowing growing(global_state().allocator);
  bool written = snapshot_write(config_from_handle(handle), growing.writer).has_value();
  return extension_string(growing, written);
}

extern "C" bool zindle_config_load_snapshot(plinket_config_t handle, const char* snapshot, bool dark) {
  auto elements = snapshot_parse(snapshot);
  if (!elements) return false;
  Config& config = config_from_handle(handle);
  // Set only once the whole array has been accepted, so a refused snapshot leaves the theme as it
  // was.
  config._conditional_state.theme = dark ? ConditionalTheme::dark : ConditionalTheme::light;
  Arguments arguments;
  // A failed copy is remembered in the arguments, and run then gives false before the parser sees
  // any of them.
  for (const std::string& element : *elements) arguments.add_raw(element);
  return arguments.run(config);
}
