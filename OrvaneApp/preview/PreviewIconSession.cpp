/*
 * Fetches an icon address and reports what arrives to a PreviewIconTransfer, whose true or false
 * answers steer the request. A data address is decoded from its own text; any other address goes
 * through libcurl, with a new handle for each hop. The curl callbacks run inside easy_perform on
 * the calling thread and share one Exchange with the code that started it. A redirect the transfer
 * accepts stops the current request and travels back through Exchange::follow to the loop in
 * fetch, which asks again at the new address.
 */
#include "OrvaneApp/preview/PreviewIconSession.h"

#include <cctype>
#include <memory>

#include "platform/foundation/CurlLibrary.h"

namespace orvane {

namespace {

// Collects six bits per character and writes three bytes for every four. Both the standard and the
// URL-safe alphabet are accepted, and padding and white space are skipped wherever they stand;
// another character gives no result. "TQ==" leaves 19 and 16, so bits is 19 * 64 + 16 = 1232, and
// 1232 >> 4 = 77, the letter M.
std::optional<std::string> base64Decoded(std::string_view text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+' || c == '-')
      value = 62;
    else if (c == '/' || c == '_')
      value = 63;
    else if (c == '=' || std::isspace(static_cast<unsigned char>(c)))
      continue;
    else
      return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      out.push_back(static_cast<char>(bits >> 16));
      out.push_back(static_cast<char>(bits >> 8));
      out.push_back(static_cast<char>(bits));
      bits = 0;
      count = 0;
    }
  }
  // A single leftover character holds six bits, too few for a byte. Two hold 12 bits and three
  // hold 18, so the lowest 4 or 2 bits are filler and are shifted away.
  if (count == 1) return std::nullopt;
  if (count == 2) out.push_back(static_cast<char>(bits >> 4));
  if (count == 3) {
    out.push_back(static_cast<char>(bits >> 10));
    out.push_back(static_cast<char>(bits >> 2));
  }
  return out;
}

// One request's state between curl's callbacks.
struct Exchange {
  const platform::CurlLibrary* library = nullptr;
  CURL* curl = nullptr;
  const platform::URL* url = nullptr;
  PreviewIconTransfer* transfer = nullptr;
  // The Location value of the response being read; a new status line clears it.
  std::optional<std::string> location;
  std::optional<platform::URL> follow;  // set when a redirect is followed
};

// Called by curl for each header line. Returning anything but the line's length makes easy_perform
// fail, which is how a request is stopped here.
size_t onHeader(char* bytes, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t length = size * count;
  std::string_view line(bytes, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // One request can bring several header blocks, such as a 100 before the final answer, so a
  // Location from an earlier block must not carry over.
  if (line.starts_with("HTTP/")) {
    exchange->location.reset();
    return length;
  }
  if (!line.empty()) {
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      std::string name(line.substr(0, colon));
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      if (name == "location") exchange->location = std::string(value);
    }
    return length;
  }
  // The end of one response's headers.
  long status = 0;
  exchange->library->easy_getinfo(exchange->curl, CURLINFO_RESPONSE_CODE, &status);
  // An interim response is not reported; the final one follows in the same request.
  if (status >= 100 && status < 200) return length;
  // A 3xx without a usable Location, or one the transfer turns down, falls through and is reported
  // as an ordinary response.
  if (status >= 300 && status < 400 && exchange->location) {
    if (std::optional<platform::URL> to = exchange->url->resolving(*exchange->location);
        to && exchange->transfer->redirect(*to)) {
      exchange->follow = std::move(to);
      return 0;  // ends this request; the next one follows
    }
  }
  // Stays -1 when the response declares no length.
  curl_off_t declared = -1;
  exchange->library->easy_getinfo(exchange->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
  return exchange->transfer->response(status, static_cast<int64_t>(declared)) ? length : 0;
}

size_t onData(char* bytes, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t length = size * count;
  return exchange->transfer->data(std::string_view(bytes, length)) ? length : 0;
}

class CurlSession final : public PreviewIconSession {
 public:
  bool fetch(const platform::URL& url, const std::optional<std::string>& userAgent,
             PreviewIconTransfer& transfer) override {
    // Needs no network. Text that can't be decoded fails before the transfer hears of a response,
    // and the bytes are passed on only if it accepts the response.
    if (url.lowercaseScheme() == "data") {
      const std::optional<std::string> bytes = dataAddressBytes(url.absoluteString());
      if (!bytes) return false;
      return transfer.response(std::nullopt, static_cast<int64_t>(bytes->size())) && transfer.data(*bytes);
    }
    const platform::CurlLibrary* library = platform::curlLibrary();
    if (library == nullptr) return false;
    platform::URL current = url;
    // Hop 0 is the original address, so up to 11 requests run: the first and ten redirects. An
    // eleventh accepted redirect ends the loop with false.
    for (int hop = 0; hop <= redirectLimit; ++hop) {
      std::optional<platform::URL> next;
      const bool ended = once(*library, current, userAgent, transfer, next);
      // A followed redirect also ends its request with an error, so next must be looked at before
      // ended.
      if (!next) return ended;
      current = std::move(*next);
    }
    return false;
  }

 private:
  static bool once(const platform::CurlLibrary& library, const platform::URL& url,
                   const std::optional<std::string>& userAgent, PreviewIconTransfer& transfer,
                   std::optional<platform::URL>& next) {
    std::unique_ptr<CURL, decltype(library.easy_cleanup)> curl(library.easy_init(), library.easy_cleanup);
    if (!curl) return false;
    std::unique_ptr<curl_slist, decltype(library.slist_free_all)> headers(nullptr, library.slist_free_all);
    // slist_append returns the list's head, so ownership is released to it and taken back from its
    // result.
    headers.reset(library.slist_append(headers.release(), "Accept: image/*"));
    // A line break in the agent would split the request.
    if (userAgent && userAgent->find_first_of("\r\n") == std::string::npos)
      headers.reset(library.slist_append(headers.release(), ("User-Agent: " + *userAgent).c_str()));
    Exchange exchange{&library, curl.get(), &url, &transfer, {}, {}};
    CURL* c = curl.get();
    library.easy_setopt(c, CURLOPT_URL, url.absoluteString().c_str());
    // Any other scheme makes easy_perform fail before a callback runs.
    library.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // curl must not follow redirects itself, because onHeader has to put each one to the transfer
    // first.
    library.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    library.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    library.easy_setopt(c, CURLOPT_TIMEOUT, resourceTimeout);
    library.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, requestTimeout);
    // Together with the next option but one, this aborts a transfer that stays below one byte a
    // second for requestTimeout seconds.
    library.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    library.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, requestTimeout);
    library.easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    // curl keeps only the pointers to this list and to exchange, so both must live until
    // easy_perform returns.
    library.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    library.easy_setopt(c, CURLOPT_HEADERFUNCTION, &onHeader);
    library.easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
    library.easy_setopt(c, CURLOPT_WRITEFUNCTION, &onData);
    library.easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
    const CURLcode result = library.easy_perform(c);
    next = std::move(exchange.follow);
    return result == CURLE_OK;
  }
};

}  // namespace

// Skips the first five characters without checking them, so the caller must have seen the "data:"
// scheme. For "data:image/png;base64,TQ==#x" the fragment is cut, the header is "image/png;base64"
// and the result is "M".
std::optional<std::string> dataAddressBytes(std::string_view address) {
  if (address.size() < 5) return std::nullopt;
  std::string_view rest = address.substr(5);
  rest = rest.substr(0, rest.find('#'));
  const size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string header(rest.substr(0, comma));
  for (char& c : header) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Percent-decoding comes before base64, so an escaped "%3D" or "%2B" is read as the character it
  // stands for.
  const std::string payload = platform::percentDecoded(rest.substr(comma + 1));
  if (header.ends_with(";base64")) return base64Decoded(payload);
  return payload;
}

std::shared_ptr<PreviewIconSession> PreviewIconSession::standard() { return std::make_shared<CurlSession>(); }

}  // namespace orvane
