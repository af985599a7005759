/*
 * Performs one blocking GET with libcurl and returns the status and the whole body, or a message.
 * Each call sets up its own handle. While easy_perform runs, libcurl calls collect, which gathers
 * the body in a Body local to get, and watchTransfer, which reports progress and polls the cancel
 * flag. Both can stop the transfer through their return value, and get then turns the reason into
 * an error.
 */
#include "platform/updater/UpdateTransport.h"

#include <memory>

#include "platform/foundation/CurlLibrary.h"

namespace orvane::platform {

namespace {

struct Body {
  std::string data;
  size_t limit = 0;
  bool tooLarge = false;
};

size_t collect(char* bytes, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t length = size * count;
  // The bound itself is allowed: with a limit of 10 and 8 bytes held, 2 more are taken, but 3 more
  // end the transfer and none of them is stored.
  if (body->data.size() + length > body->limit) {
    body->tooLarge = true;
    return 0;  // ends the transfer
  }
  body->data.append(bytes, length);
  return length;
}

int watchTransfer(void* user, curl_off_t declared, curl_off_t received, curl_off_t, curl_off_t) {
  const UpdateRequest& request = *static_cast<const UpdateRequest*>(user);
  // A non-zero result makes libcurl abort. The flag is read first, so a canceled transfer reports
  // no further progress.
  if (request.canceled && request.canceled->load()) return 1;
  if (request.progress)
    request.progress(uint64_t(received), declared > 0 ? std::optional(uint64_t(declared)) : std::nullopt);
  return 0;
}

}  // namespace

std::expected<UpdateResponse, TransportError> CurlTransport::get(const UpdateRequest& request) {
  const CurlLibrary* library = curlLibrary();
  if (library == nullptr) return std::unexpected(TransportError{"The network could not be reached."});
  std::unique_ptr<CURL, decltype(library->easy_cleanup)> curl(library->easy_init(), library->easy_cleanup);
  if (!curl) return std::unexpected(TransportError{"The network could not be reached."});
  std::unique_ptr<curl_slist, decltype(library->slist_free_all)> headers(nullptr, library->slist_free_all);
  for (const auto& [name, value] : request.headers) {
    // A header with a line break would split the request.
    if (name.find_first_of("\r\n:") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
      continue;
    }
    // Appending returns the head of the list, so ownership is released to the call and taken back
    // from its result.
    headers.reset(library->slist_append(headers.release(), (name + ": " + value).c_str()));
  }
  Body body;
  body.limit = request.maximumBytes;
  CURL* c = curl.get();
  library->easy_setopt(c, CURLOPT_URL, request.url.c_str());
  library->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Narrower than the line above: a redirect may lead to https only, even from an http address.
  library->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  library->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  library->easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  library->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  library->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.idleTimeout.count()));
  // Idle: less than one byte a second for the whole time-out.
  library->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  library->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.idleTimeout.count()));
  library->easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  // A declared length over the bound is refused before any of the body.
  library->easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maximumBytes));
  library->easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
  library->easy_setopt(c, CURLOPT_WRITEDATA, &body);
  // libcurl leaves the callback off by default; cancellation depends on it as much as progress
  // does.
  if (request.canceled || request.progress) {
    library->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    library->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &watchTransfer);
    library->easy_setopt(c, CURLOPT_XFERINFODATA, &request);
  }
  const CURLcode result = library->easy_perform(c);
  // Checked before the general failure, because the short count from collect would otherwise
  // surface as libcurl's write error.
  if (body.tooLarge || result == CURLE_FILESIZE_EXCEEDED) return std::unexpected(TransportError{"The server sent more data than expected."});
  if (result == CURLE_ABORTED_BY_CALLBACK) return std::unexpected(TransportError{"The download was canceled."});
  if (result != CURLE_OK) return std::unexpected(TransportError{library->easy_strerror(result)});
  UpdateResponse response;
  // An answer such as 404 also gets here, since libcurl counts it as a completed transfer; callers
  // have to look at the status.
  library->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(body.data);
  return response;
}

}  // namespace orvane::platform
