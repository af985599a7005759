// A kitty desktop notification whose chunks are still arriving: the id
// that joins them and the title and body so far. Each text is held to the
// bytes a notification carries, so a draft needs no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plinket::termio {

struct KittyNotificationDraft {
  // One byte more than the notification keeps, so that the cut at a
  // character boundary sees where a longer text went on.
  static constexpr size_t kTitleBytes = 64;
  static constexpr size_t kBodyBytes = 256;
  static constexpr size_t kIdBytes = 64;

  std::array<char, kIdBytes> id{};
  std::array<char, kTitleBytes> title{};
  std::array<char, kBodyBytes> body{};
  uint8_t id_len = 0;
  uint16_t title_len = 0;
  uint16_t body_len = 0;
  // Whether a chunk has come since the last notification was shown.
  bool open = false;

  std::string_view id_text() const { return {id.data(), id_len}; }
  std::string_view title_text() const { return {title.data(), title_len}; }
  std::string_view body_text() const { return {body.data(), body_len}; }
};

}  // namespace plinket::termio
