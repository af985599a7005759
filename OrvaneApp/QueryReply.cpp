/*
 * Builds the replies to a query, each with just the fields its kind needs. A success or stream
 * message sets ok and one payload; a failure leaves ok false and carries a code and a sentence.
 * Fields that are not set stay absent.
 */
#include "OrvaneApp/QueryReply.h"

#include <fmt/format.h>

#include "OrvaneApp/QueryRequest.h"

namespace orvane {

QueryReply QueryReply::success(std::string_view data) {
  QueryReply reply;
  reply.ok = true;
  reply.data = QueryText::utf8Repaired(data);
  return reply;
}

QueryReply QueryReply::failure(int64_t code, std::string message) {
  QueryReply reply;
  reply.code = code;
  reply.message = std::move(message);
  return reply;
}

QueryReply QueryReply::unsupportedVersion(int64_t received) {
  QueryReply reply = failure(ReplyCode::unknownVersion,
                             fmt::format("This Orvane does not speak version {} of the orvane command's protocol.", received));
  // Lists the version spoken here beside the error text, so a caller can read it without parsing
  // the sentence.
  reply.versions = std::vector<int64_t>{QueryRequest::currentVersion};
  return reply;
}

QueryReply QueryReply::streaming(ActivityStreamStart start) {
  QueryReply reply;
  reply.ok = true;
  reply.stream = std::move(start);
  return reply;
}

QueryReply QueryReply::streaming(OrvaneEvent event) {
  QueryReply reply;
  reply.ok = true;
  reply.event = std::move(event);
  return reply;
}

QueryReply QueryReply::streaming(RemoteOutput output) {
  QueryReply reply;
  reply.ok = true;
  reply.output = std::move(output);
  return reply;
}

// Uses one fixed sentence, whatever made the request unreadable.
QueryReply QueryReply::notUnderstood() { return failure(ReplyCode::malformed, "The request was not understood."); }

}  // namespace orvane
