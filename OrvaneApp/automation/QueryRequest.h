// The one message a client sends on a query connection: its protocol
// version and the query. The listener checks the version before the query
// itself is read, so the version decodes on its own.
#pragma once

#include <cstdint>
#include <optional>

#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct QueryRequest {
  static constexpr int64_t currentVersion = 2;

  int64_t version = currentVersion;
  TerminalQuery query;

  bool operator==(const QueryRequest&) const = default;

  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<QueryRequest> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<QueryRequest>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("query", self.query);
  }
  // The sender's version alone, when the body is an object whose "version"
  // is an integer; the query may still fail to decode.
  static std::optional<int64_t> versionOf(const JsonIn& value);
};

}  // namespace orvane
