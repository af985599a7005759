/*
 * Reads the version on its own, giving nothing when the field reader fails or the key is absent.
 */
#include "OrvaneApp/automation/QueryRequest.h"

namespace orvane {

std::optional<int64_t> QueryRequest::versionOf(const JsonIn& value) {
  QueryCodec::Fields fields(value);
  std::optional<int64_t> version = fields.optionalInteger("version");
  if (fields.failed()) return std::nullopt;
  return version;
}

}  // namespace orvane
