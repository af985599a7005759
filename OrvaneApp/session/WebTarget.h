// The one policy of which addresses a preview pane may show and where its
// page may go: admission of addresses, typed input made into an address,
// the navigation decision, and script results made safe to pass on. No
// state; everything depends on the arguments (and, for typed file paths,
// on the file system and the home folder).
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/base/QueryCodec.h"
#include "platform/foundation/URL.h"

namespace orvane {

struct WebTarget {
  static constexpr std::array<std::string_view, 3> schemes{"http", "https", "file"};
  // In UTF-8 bytes, for addresses and typed input alike.
  static constexpr size_t limit = 8192;

  struct Decision {
    enum class Kind : uint8_t { refuse, allow, openOutside };
    Kind kind = Kind::refuse;
    std::string message;  // what to record, for refuse

    static Decision refuse(std::string message) { return {Kind::refuse, std::move(message)}; }
    static Decision allow() { return {Kind::allow, {}}; }
    static Decision openOutside() { return {Kind::openOutside, {}}; }
    bool operator==(const Decision&) const = default;
  };

  static bool isPreviewScheme(std::string_view lowercaseScheme);
  static std::optional<platform::URL> allowed(std::string_view text);
  // Fails with code -1700 and the sentence to show; `base` is the folder
  // relative paths resolve against, `home` the user's home folder.
  static std::expected<platform::URL, QueryFailure> resolve(std::string_view input,
                                                            const std::optional<std::string>& base,
                                                            const std::string& home);
  static std::expected<platform::URL, QueryFailure> resolve(std::string_view input,
                                                            const std::optional<std::string>& base);
  static std::string origin(const platform::URL& url);
  static bool sameOrigin(const platform::URL& a, const platform::URL& b) { return origin(a) == origin(b); }
  static Decision decide(const platform::URL& requested, const platform::URL& current, bool mainFrame,
                         bool clicked, bool download);
  // The same for address texts as the web view reports them; a requested
  // text that does not parse is refused.
  static Decision decide(std::string_view requested, std::string_view current, bool mainFrame, bool clicked,
                         bool download);
  // The text with invisible and line-breaking characters escaped, or none
  // when it is not JSON.
  static std::optional<std::string> safeJSON(std::string_view text);
};

}  // namespace orvane
