// The application's one identifier type: a UUID's 16 bytes in their stored
// order, for terminals, previews, workspaces, canvas columns and saved
// sessions alike. Stands in for Foundation's UUID.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct Uuid {
  std::array<uint8_t, 16> bytes{};

  // A fresh random (version 4) identifier.
  static Uuid random();
  // The 8-4-4-4-12 form in either case.
  static std::optional<Uuid> parse(std::string_view text);
  // 32 lower-case hexadecimal digits.
  std::string hex() const;
  // The upper-case 8-4-4-4-12 form, as sessions store it.
  std::string text() const;
  // The lower-case 8-4-4-4-12 form, as file names use it.
  std::string lowercase() const;

  friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

struct UuidHash {
  size_t operator()(const Uuid& id) const;
};

}  // namespace orvane
