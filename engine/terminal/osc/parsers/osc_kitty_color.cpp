#include "engine/terminal/osc/parsers/osc_kitty_color.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/config/color.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "osc_kitty_color";
constexpr size_t kFirstCapacity = 8;

std::optional<uint8_t> palette_index(std::string_view key) {
  unsigned value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 255) return std::nullopt;
  }
  return static_cast<uint8_t>(value);
}

std::string_view trim_spaces(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The request list as it grows; the command sees it after every append, so
// that a reset frees it whatever happens next.
class RequestList {
 public:
  RequestList(OscKittyColor& command, const Allocator& alloc) : command_(command), alloc_(alloc) {}

  size_t size() const { return command_.requests.size(); }

  bool append(const KittyColorRequest& request) {
    size_t len = size();
    if (len == command_.capacity && !grow()) return false;
    items_[len] = request;
    command_.requests = {items_, len + 1};
    return true;
  }

 private:
  bool grow() {
    size_t old_capacity = command_.capacity;
    size_t capacity = std::min(kKittyColorMaxRequests,
                               old_capacity == 0 ? kFirstCapacity : old_capacity * 2);
    constexpr size_t kSize = sizeof(KittyColorRequest);
    void* grown = items_ == nullptr
                      ? alloc_.alloc(capacity * kSize, alignof(KittyColorRequest))
                      : alloc_.realloc(items_, old_capacity * kSize, alignof(KittyColorRequest),
                                       capacity * kSize);
    if (grown == nullptr) return false;
    items_ = static_cast<KittyColorRequest*>(grown);
    command_.capacity = capacity;
    command_.requests = {items_, size()};
    return true;
  }

  OscKittyColor& command_;
  const Allocator& alloc_;
  KittyColorRequest* items_ = nullptr;
};

// The request an item makes; none (after its warning) for a faulty item.
std::optional<KittyColorRequest> parse_item(std::string_view item) {
  if (item.empty() || item.front() == '=') {
    log_warn(kScope, "zero length key in kitty color protocol");
    return std::nullopt;
  }
  size_t equals = item.find('=');
  std::string_view key = item.substr(0, equals);
  std::optional<KittyColorKey> parsed = kitty_color_key_parse(key);
  if (!parsed) {
    log_warn(kScope, "unknown key in kitty color protocol: {}", key);
    return std::nullopt;
  }
  std::string_view value =
      trim_spaces(equals == std::string_view::npos ? std::string_view{} : item.substr(equals + 1));
  if (value.empty()) return KittyColorRequest{.tag = KittyColorRequestTag::reset, .key = *parsed};
  if (value == "?") return KittyColorRequest{.tag = KittyColorRequestTag::query, .key = *parsed};
  Result<config::Rgb> color = config::color_parse(value);
  if (!color) {
    log_warn(kScope, "invalid color format in kitty color protocol: {}", value);
    return std::nullopt;
  }
  return KittyColorRequest{.tag = KittyColorRequestTag::set, .key = *parsed, .color = *color};
}

}  // namespace

std::optional<KittyColorKey> kitty_color_key_parse(std::string_view key) {
  constexpr size_t kShortestName = 6;
  constexpr size_t kLongestName = 29;
  if (key.size() >= kShortestName && key.size() <= kLongestName) {
    for (size_t i = 0; i < kKittyColorSpecialNames.size(); ++i) {
      if (kKittyColorSpecialNames[i] == key) {
        return KittyColorKey{.kind = KittyColorKey::Kind::special, .value = static_cast<uint8_t>(i)};
      }
    }
  }
  if (key.empty()) return std::nullopt;
  std::optional<uint8_t> index = palette_index(key);
  if (!index) return std::nullopt;
  return KittyColorKey{.kind = KittyColorKey::Kind::palette, .value = *index};
}

const OscCommand* osc_parse_kitty_color(OscParser& parser, OscTerminator terminator) {
  if (!parser.alloc || !osc_parser_capturing(parser)) return osc_parser_reject(parser);
  parser.command.tag = OscCommandTag::kitty_color_protocol;
  parser.command.kitty_color_protocol = OscKittyColor{.terminator = terminator};
  RequestList list(parser.command.kitty_color_protocol, *parser.alloc);

  std::string_view rest = osc_text(osc_parser_captured(parser));
  for (bool more = true; more;) {
    size_t end = rest.find(';');
    std::string_view item = rest.substr(0, end);
    more = end != std::string_view::npos;
    if (more) rest.remove_prefix(end + 1);

    if (list.size() == kKittyColorMaxRequests) {
      log_warn(kScope, "exceeded limit for number of keys in kitty color protocol, ignoring");
      return osc_parser_reject(parser);
    }
    std::optional<KittyColorRequest> request = parse_item(item);
    if (request && !list.append(*request)) {
      log_warn(kScope, "unable to append kitty color protocol option: {}", Error::OutOfMemory);
    }
  }
  return &parser.command;
}

void osc_kitty_color_deinit(OscKittyColor& command, const Allocator& alloc) {
  // The storage is the command's own; readers see it as const.
  alloc.free(const_cast<KittyColorRequest*>(command.requests.data()),
             command.capacity * sizeof(KittyColorRequest), alignof(KittyColorRequest));
  command.requests = {};
  command.capacity = 0;
}

}  // namespace plinket::terminal
