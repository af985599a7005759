#include "engine/configuration/record/valid_values.h"

#include <array>
#include <charconv>
#include <optional>

#include "engine/configuration/record/config.h"

namespace plinket::config {

namespace {

// The enumeration a kind lists: plain enumerations only.
template <typename Kind>
struct ListedNames {
  static constexpr std::optional<EnumKind> kind = std::nullopt;
};

template <EnumKind K, typename T>
struct ListedNames<kind::Enum<K, T>> {
  static constexpr std::optional<EnumKind> kind = K;
};

template <>
struct ListedNames<kind::WindowDecoration> {
  static constexpr std::optional<EnumKind> kind = EnumKind::window_decoration;
};

constexpr std::array<std::optional<EnumKind>, kConfigKeyCount> kListed = {
#define PLINKET_CONFIG_KEY_LISTED(field, name, Kind, ...) ListedNames<kind::Kind>::kind,
    PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_LISTED)
#undef PLINKET_CONFIG_KEY_LISTED
};

struct Bounds {
  double minimum;
  double maximum;
};

template <typename Kind>
struct RangeOf {
  static constexpr std::optional<Bounds> bounds = std::nullopt;
};

template <typename T, double Min, double Max>
struct RangeOf<kind::BoundedFloat<T, Min, Max>> {
  static constexpr std::optional<Bounds> bounds = Bounds{Min, Max};
};

constexpr std::array<std::optional<Bounds>, kConfigKeyCount> kBounds = {
#define PLINKET_CONFIG_KEY_BOUNDS(field, name, Kind, ...) RangeOf<kind::Kind>::bounds,
    PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_BOUNDS)
#undef PLINKET_CONFIG_KEY_BOUNDS
};

Result<void> write_number(ByteWriter& writer, double value) {
  char digits[32];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return byte_writer_write_text(writer, {digits, static_cast<size_t>(end - digits)});
}

}  // namespace

Result<void> write_valid_range(std::string_view key, ByteWriter& writer) {
  std::optional<ConfigKey> found = config_key_find(key);
  if (!found) return {};
  std::optional<Bounds> bounds = kBounds[static_cast<size_t>(*found)];
  if (!bounds) return {};
  if (auto r = byte_writer_write_text(writer, ": must be between "); !r) return r;
  if (auto r = write_number(writer, bounds->minimum); !r) return r;
  if (auto r = byte_writer_write_text(writer, " and "); !r) return r;
  return write_number(writer, bounds->maximum);
}

Result<void> write_valid_values_lead(ByteWriter& writer) {
  return byte_writer_write_text(writer, ", valid values are: ");
}

Result<void> write_list_separator(ByteWriter& writer) { return byte_writer_write_text(writer, ", "); }

Result<void> write_value_name(ByteWriter& writer, std::string_view name) {
  return byte_writer_write_text(writer, name);
}

Result<void> write_valid_values(std::string_view key, ByteWriter& writer) {
  std::optional<ConfigKey> found = config_key_find(key);
  if (!found) return {};
  std::optional<EnumKind> listed = kListed[static_cast<size_t>(*found)];
  if (!listed) return {};
  std::span<const std::string_view> names = enum_table(*listed).names;
  if (auto r = write_valid_values_lead(writer); !r) return r;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      if (auto r = write_list_separator(writer); !r) return r;
    }
    if (auto r = write_value_name(writer, names[i]); !r) return r;
  }
  return {};
}

Result<std::string_view> value_required_message(const Allocator& allocator, std::string_view key) {
  ByteWriterGrowing text(allocator);
  bool written = byte_writer_write_text(text.writer, "value required") && write_valid_values(key, text.writer) &&
                 byte_writer_write_byte(text.writer, 0);
  if (!written) {
    byte_writer_growing_free(text);
    return fail(Error::WriteFailed);
  }
  std::string_view message = byte_writer_growing_text(text);
  return message.substr(0, message.size() - 1);
}

}  // namespace plinket::config
