// The network side of a favicon read: one request at a time, reported as
// the events the icon loader decides on (response, data, redirect), so that
// the loader keeps every limit and policy itself. The standard session is
// libcurl without cookies or cache; data addresses are decoded in place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URL.h"

namespace orvane {

class PreviewIconTransfer {
 public:
  virtual ~PreviewIconTransfer() = default;
  // `status` is absent for a response that is not HTTP; `declaredLength`
  // is -1 when unknown. False cancels the request.
  virtual bool response(std::optional<long> status, int64_t declaredLength) = 0;
  // False cancels the request.
  virtual bool data(std::string_view bytes) = 0;
  // Whether to follow a redirect to the address.
  virtual bool redirect(const platform::URL& to) = 0;
};

class PreviewIconSession {
 public:
  // A request never follows more redirects than this.
  static constexpr int redirectLimit = 10;
  static constexpr long requestTimeout = 10;   // seconds without progress
  static constexpr long resourceTimeout = 15;  // seconds for the whole fetch

  virtual ~PreviewIconSession() = default;
  // Runs one request to its end on the calling thread; true when it ended
  // without an error (a cancelled request is an error).
  virtual bool fetch(const platform::URL& url, const std::optional<std::string>& userAgent,
                     PreviewIconTransfer& transfer) = 0;

  static std::shared_ptr<PreviewIconSession> standard();
};

// The bytes a "data" address holds (base64 or percent-encoded), or none.
std::optional<std::string> dataAddressBytes(std::string_view address);

}  // namespace orvane
