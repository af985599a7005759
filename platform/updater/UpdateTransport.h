// HTTP GET for update feeds and archives over libcurl: http and https
// only (redirects too), a bounded body, an idle time-out, and headers
// sent exactly as given.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvane::platform {

struct UpdateRequest {
  std::string url;
  std::map<std::string, std::string> headers;
  std::chrono::seconds idleTimeout{30};
  size_t maximumBytes = 64u << 20;
  // Once set, the transfer ends within a second or so, even while the
  // server sends nothing.
  std::shared_ptr<const std::atomic<bool>> canceled;
  // Told on the transfer's thread as the body comes, and at least once a
  // second while it stalls: the bytes so far and the length the server
  // declared, when it did.
  std::function<void(uint64_t received, std::optional<uint64_t> declared)> progress;
};

struct UpdateResponse {
  long status = 0;
  std::string body;
};

// A failure of the transfer itself, in words for the user.
struct TransportError {
  std::string message;
};

class UpdateTransport {
 public:
  virtual ~UpdateTransport() = default;
  virtual std::expected<UpdateResponse, TransportError> get(const UpdateRequest& request) = 0;
};

class CurlTransport final : public UpdateTransport {
 public:
  std::expected<UpdateResponse, TransportError> get(const UpdateRequest& request) override;
};

}  // namespace orvane::platform
