/*
 * Converts a preview page result to JSON and back under the same keys.
 */
#include "OrvaneApp/PreviewPageResult.h"

namespace orvane {

JsonOut PreviewPageResult::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["id"] = id;
  out["url"] = url;
  out["title"] = title;
  out["state"] = state;
  // Absent optionals are left out, not written as null.
  if (error) out["error"] = *error;
  if (created) out["created"] = *created;
  return out;
}

Decoded<PreviewPageResult> PreviewPageResult::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  PreviewPageResult result;
  result.version = in.integer("version");
  result.id = in.text("id");
  result.url = in.text("url");
  result.title = in.text("title");
  result.state = in.text("state");
  result.error = in.optionalText("error");
  result.created = in.optionalFlag("created");
  // The fields are read without a check after each one; finish() turns the collected outcome into
  // the result or a failure.
  return in.finish(std::move(result));
}

}  // namespace orvane
