// The release notes of the newest release in the update feed, read
// independently of the updater: the newest item's Markdown description.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/updater/UpdateTransport.h"

namespace orvane {

struct FeedChangelog {
  struct LoadError {
    enum class Kind { unavailable, missingNotes, transport, parse };
    Kind kind = Kind::unavailable;
    std::string message;  // the transport's or the XML reader's own words
    // A sentence for the user.
    std::string description() const;
    friend bool operator==(const LoadError&, const LoadError&) = default;
  };

  // GET with no cached data, 30 s idle at most, no extra headers; not on
  // the main thread.
  static std::expected<std::string, LoadError> load(std::string_view url,
                                                    platform::UpdateTransport& transport);
  // The newest item's notes, trimmed, never empty.
  static std::expected<std::string, LoadError> notes(std::string_view bytes);
};

}  // namespace orvane
