/*
 * Builds replies so that the fields which do not belong to a kind of reply stay unset. Successes
 * and stream messages go through okWith, which takes the field to fill as a member pointer;
 * refusals go through failure(), which leaves `ok` false.
 */
#include "OrvaneApp/automation/QueryReply.h"

#include <fmt/format.h>

#include "OrvaneApp/automation/QueryRequest.h"

namespace orvane {

namespace {

// A success or a stream message: ok, with exactly one part set.
template <class T>
QueryReply okWith(std::optional<T> QueryReply::*part, T value) {
  QueryReply reply;
  reply.ok = true;
  reply.*part = std::move(value);
  return reply;
}

}  // namespace

// Bytes that are not valid UTF-8 are replaced first, so `data` can be written as a JSON string.
QueryReply QueryReply::success(std::string_view data) { return okWith(&QueryReply::data, QueryText::utf8Repaired(data)); }

QueryReply QueryReply::failure(int64_t code, std::string message) {
  QueryReply reply;
  reply.code = code;
  reply.message = std::move(message);
  return reply;
}

// Starts as an ordinary failure and adds `versions`, a list holding just currentVersion, so a
// client can read what is spoken here without parsing the sentence.
QueryReply QueryReply::unsupportedVersion(int64_t received) {
  QueryReply reply = failure(ReplyCode::unknownVersion,
                             fmt::format("This Orvane does not speak version {} of the orvane command's protocol.", received));
  reply.versions = std::vector<int64_t>{QueryRequest::currentVersion};
  return reply;
}

QueryReply QueryReply::streaming(ActivityStreamStart start) { return okWith(&QueryReply::stream, std::move(start)); }
QueryReply QueryReply::streaming(OrvaneEvent event) { return okWith(&QueryReply::event, std::move(event)); }
QueryReply QueryReply::streaming(RemoteOutput output) { return okWith(&QueryReply::output, std::move(output)); }

QueryReply QueryReply::notUnderstood() { return failure(ReplyCode::malformed, "The request was not understood."); }

}  // namespace orvane
