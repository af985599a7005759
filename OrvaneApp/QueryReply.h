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

#include "OrvaneApp/QueryCodec.h"

namespace orvane {

struct ReplyCode {
  static constexpr int64_t malformed = -1700;
  static constexpr int64_t cannotServe = -1708;
  static constexpr int64_t noMatch = -1728;
  static constexpr int64_t ambiguous = -10002;
  static constexpr int64_t unavailable = -10003;
  static constexpr int64_t notAllowed = -10005;
  static constexpr int64_t outside = -10007;
  static constexpr int64_t unknownVersion = -10008;
};

// A refusal: its reply code and one or more sentences for the user. Stands
// in for the application commands' launch failure, which carries the same.
struct QueryFailure {
  int64_t code = ReplyCode::malformed;
  std::string message;
  bool operator==(const QueryFailure&) const = default;
};

struct QueryReply {
  static constexpr int64_t notAllowed = ReplyCode::notAllowed;
  static constexpr int64_t outside = ReplyCode::outside;
  static constexpr int64_t unknownVersion = ReplyCode::unknownVersion;

  bool ok = false;
  std::optional<std::string> data;
  std::optional<int64_t> code;
  std::optional<std::string> message;
  std::optional<std::vector<int64_t>> versions;

  bool operator==(const QueryReply&) const = default;

  // `data` is the result record's JSON bytes, kept as text.
  static QueryReply success(std::string_view data);
  static QueryReply failure(int64_t code, std::string message);
  static QueryReply failure(const QueryFailure& failure) { return QueryReply::failure(failure.code, failure.message); }
  // The answer to a request of another protocol version.
  static QueryReply unsupportedVersion(int64_t received);
  // The answer to a body that does not decode as a request.
  static QueryReply notUnderstood();

  JsonOut toJSON() const;
  static Decoded<QueryReply> fromJSON(const JsonIn& value);
};

}  // namespace orvane
