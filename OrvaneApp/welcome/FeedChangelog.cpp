/*
 * Fetches an update feed and extracts the newest item's Markdown notes, or says why it can't.
 * load() does the request and passes a successful body to notes(), which parses it without
 * touching the network. Failures come back as a LoadError, whose description() gives the text for
 * the user.
 */
#include "OrvaneApp/welcome/FeedChangelog.h"

#include "platform/updater/UpdateFeed.h"

namespace orvane {

namespace {

using LoadError = FeedChangelog::LoadError;

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the caller's text, valid only as long as that text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string LoadError::description() const {
  switch (kind) {
    case Kind::unavailable:
      return "The update feed is unavailable. Please try again.";
    case Kind::missingNotes:
      return "The update feed does not contain readable release notes.";
    // These two carry the message of the layer that failed; the kinds above have fixed texts and
    // ignore message.
    case Kind::transport:
    case Kind::parse:
      return message;
  }
  return message;
}

std::expected<std::string, LoadError> FeedChangelog::load(std::string_view url,
                                                          platform::UpdateTransport& transport) {
  platform::UpdateRequest request{std::string(url), {}, std::chrono::seconds(30), 8u << 20};
  auto response = transport.get(request);
  // No response at all is a transport error; a response outside 200 to 299, such as 404, is
  // reported as unavailable.
  if (!response) return std::unexpected(LoadError{LoadError::Kind::transport, response.error().message});
  if (response->status < 200 || response->status > 299)
    return std::unexpected(LoadError{LoadError::Kind::unavailable});
  return notes(response->body);
}

std::expected<std::string, LoadError> FeedChangelog::notes(std::string_view bytes) {
  auto items = platform::parseUpdateFeed(bytes);
  // A document without a channel holds no notes, like an empty channel.
  if (!items && items.error().noChannel) return std::unexpected(LoadError{LoadError::Kind::missingNotes});
  if (!items) return std::unexpected(LoadError{LoadError::Kind::parse, items.error().message});
  const platform::UpdateFeedItem* newest = platform::newestFeedItem(*items);
  // Only the newest item counts: no older one stands in for it.
  if (newest == nullptr || !newest->hasDescription || newest->descriptionFormat != "markdown") {
    return std::unexpected(LoadError{LoadError::Kind::missingNotes});
  }
  // A description of nothing but white space counts as missing notes.
  const std::string_view text = trimmed(newest->description);
  if (text.empty()) return std::unexpected(LoadError{LoadError::Kind::missingNotes});
  // Copied, because the view points into items, which ends with this call.
  return std::string(text);
}

}  // namespace orvane
