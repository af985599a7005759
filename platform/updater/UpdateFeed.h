// The update feed: an RSS document whose channel's items describe
// releases, with the framework's elements and attributes under the
// "updater" prefix. Read with no entity ever fetched or expanded.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::platform {

inline constexpr std::string_view kUpdateFeedPrefix = "updater";
inline constexpr std::string_view kUpdateFeedNamespace = "https://orvane.dev/xml-namespaces/updater";

struct UpdateFeedItem {
  // The first <updater:version>, else the enclosure's updater:version
  // attribute, else empty.
  std::string version;
  std::string shortVersion;
  std::string channel;  // <updater:channel>; empty: a release for every channel
  bool hasDescription = false;
  std::string description;        // its whole text, CDATA included
  std::string descriptionFormat;  // the updater:format attribute
  std::string enclosureURL;
  std::optional<uint64_t> enclosureLength;
  std::string enclosureSignature;  // updater:edSignature, base64
};

struct FeedParseError {
  std::string message;
  // Well-formed XML, but no root with a channel: a document that is not a
  // feed at all, which a reader may take as one without releases.
  bool noChannel = false;
};

// The channel's items in document order.
std::expected<std::vector<UpdateFeedItem>, FeedParseError> parseUpdateFeed(std::string_view bytes);

// The newest item: a later one wins only when strictly newer.
const UpdateFeedItem* newestFeedItem(const std::vector<UpdateFeedItem>& items);

}  // namespace orvane::platform
