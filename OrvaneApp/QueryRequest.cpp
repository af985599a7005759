/*
 * Wraps a terminal query with its protocol version, to and from JSON.
 */
#include "OrvaneApp/QueryRequest.h"

namespace orvane {

JsonOut QueryRequest::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["query"] = query.toJSON();
  return out;
}

Decoded<QueryRequest> QueryRequest::fromJSON(const JsonIn& value) {
  QueryCodec::Fields fields(value);
  QueryRequest request;
  request.version = fields.integer("version");
  request.query = fields.record<TerminalQuery>("query");
  return fields.finish(std::move(request));
}

// Reads the version alone, so it can be learned even when the query does not decode. A missing
// version and one of the wrong type both give nullopt.
std::optional<int64_t> QueryRequest::versionOf(const JsonIn& value) {
  QueryCodec::Fields fields(value);
  std::optional<int64_t> version = fields.optionalInteger("version");
  if (fields.failed()) return std::nullopt;
  return version;
}

}  // namespace orvane
