// What the application sends back on the query socket: one reply per
// request, or each message of a stream. A failure is a reply code and a
// sentence for the user; the codes are Apple-event error numbers, the same
// on every route.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/automation/EventFilter.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/jobs/OrvaneEvent.h"
#include "OrvaneApp/remote/RemoteRequest.h"

namespace orvane {

struct QueryReply {
  static constexpr int64_t notAllowed = ReplyCode::notAllowed;
  static constexpr int64_t outside = ReplyCode::outside;
  static constexpr int64_t unknownVersion = ReplyCode::unknownVersion;

  bool ok = false;
  std::optional<std::string> data;
  std::optional<int64_t> code;
  std::optional<std::string> message;
  std::optional<std::vector<int64_t>> versions;
  std::optional<ActivityStreamStart> stream;
  std::optional<OrvaneEvent> event;
  std::optional<RemoteOutput> output;

  bool operator==(const QueryReply&) const = default;

  // `data` is the result record's JSON bytes, kept as text.
  static QueryReply success(std::string_view data);
  static QueryReply failure(int64_t code, std::string message);
  static QueryReply failure(const QueryFailure& failure) { return QueryReply::failure(failure.code, failure.message); }
  // The answer to a request of another protocol version.
  static QueryReply unsupportedVersion(int64_t received);
  // The answer to a body that does not decode as a request.
  static QueryReply notUnderstood();
  // Messages of a stream: the start of a followed event stream, one of its
  // events, or a piece of a remote invocation's output.
  static QueryReply streaming(ActivityStreamStart start);
  static QueryReply streaming(OrvaneEvent event);
  static QueryReply streaming(RemoteOutput output);

  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<QueryReply> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<QueryReply>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("ok", self.ok);
    v("data", self.data);
    v("code", self.code);
    v("message", self.message);
    v("versions", self.versions);
    v("stream", self.stream);
    v("event", self.event);
    v("output", self.output);
  }
};

}  // namespace orvane
