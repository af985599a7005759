// The forward verb's answer: the target it opened or closed, and for an
// opened forward its local port and address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct TerminalForwardResult {
  int64_t version = 1;
  std::string remote;  // the target's display form
  std::optional<int64_t> localPort;
  std::optional<std::string> url;

  static TerminalForwardResult opened(std::string remote, int64_t localPort);
  static TerminalForwardResult closed(std::string remote) { return {1, std::move(remote), std::nullopt, std::nullopt}; }

  bool operator==(const TerminalForwardResult&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<TerminalForwardResult> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<TerminalForwardResult>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("remote", self.remote);
    v("localPort", self.localPort);
    v("url", self.url);
  }
};

}  // namespace orvane
