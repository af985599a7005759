// One key's value in the C layout of its kind. The kind's type picks the
// writer; kinds without a layout take the catch-all and give false.
#include <cstring>
#include <type_traits>

#include "engine/configuration/capi/config_handle.h"
#include "engine/config/values/flag_set.h"

namespace plinket::config {
namespace {

// An empty tag that carries a kind as a type. Several kinds share one storage type, such as
// uint32_t for plain numbers, flag sets and the window decoration, so the stored value alone could
// not pick the overload.
template <typename Kind>
using Of = std::type_identity<Kind>;

// Writes exactly sizeof(T) bytes, so the type passed in fixes how much room the host must provide
// at out. Copying bytes puts no alignment demand on that pointer.
template <typename T>
bool put(void* out, const T& value) {
  std::memcpy(out, &value, sizeof value);
  return true;
}

// An unset optional returns false before anything is written, so a host can put its own default
// into out and keep it.
template <typename T>
bool put_optional(void* out, const std::optional<T>& value, auto convert) {
  return value ? put(out, convert(*value)) : false;
}

constexpr auto same = [](auto value) { return value; };

// Rounds down to whole milliseconds, 1,999,999 ns giving 1, and caps the result at 4294967295. The
// cap is that of 32 bits, but the value goes out as 64 bits.
uint64_t duration_milliseconds(Duration duration) {
  uint64_t milliseconds = duration.nanoseconds / 1'000'000;
  return milliseconds > UINT32_MAX ? UINT32_MAX : milliseconds;
}

plinket_config_color_s color(Rgb rgb) { return {rgb.r, rgb.g, rgb.b}; }

plinket_quick_terminal_size_s quick_size(QuickTerminalDimension size) {
  switch (size.kind) {
    case QuickTerminalSizeKind::percentage: {
      uint32_t bits;
      // The C struct has one 32-bit field for both kinds, so the percentage's bits are copied, not
      // converted to a whole number. The host must look at the kind before it reads them.
      std::memcpy(&bits, &size.percentage, sizeof bits);
      return {PLINKET_QUICK_TERMINAL_SIZE_PERCENTAGE, bits};
    }
    case QuickTerminalSizeKind::pixels: return {PLINKET_QUICK_TERMINAL_SIZE_PIXELS, size.pixels};
    case QuickTerminalSizeKind::none: break;
  }
  return {PLINKET_QUICK_TERMINAL_SIZE_NONE, 0};
}

// Folds the kinds into one 16-bit number. True becomes 20, so it reads the same as a radius of 20,
// and a radius of 0 reads as false. The two glass styles take the two highest values.
uint16_t blur_value(BackgroundBlur blur) {
  switch (blur.kind) {
    case BackgroundBlurKind::false_: return 0;
    case BackgroundBlurKind::true_: return 20;
    case BackgroundBlurKind::macos_glass_regular: return 65535;
    case BackgroundBlurKind::macos_glass_clear: return 65534;
    case BackgroundBlurKind::radius: return blur.radius;
  }
  return 0;
}

// Chosen only when no overload below fits equally well. A kind added without a writer therefore
// compiles and gives false, and so does one whose field type would need a conversion to reach its
// writer: the exact match here wins. The storage type in an overload must match the field's.
template <typename Kind, typename Storage>
bool get(Of<Kind>, const Storage&, void*) { return false; }

bool get(Of<kind::Bool>, bool value, void* out) { return put(out, value); }
// Differs from the other optionals: unset is written as false and the call succeeds, so a host
// cannot tell unset from false.
bool get(Of<kind::OptBool>, std::optional<bool> value, void* out) { return put(out, value.value_or(false)); }
// Widened, so the host must pass room for four bytes, not one.
bool get(Of<kind::U8>, uint8_t value, void* out) { return put(out, uint32_t{value}); }
bool get(Of<kind::U32>, uint32_t value, void* out) { return put(out, value); }
bool get(Of<kind::OptI16>, std::optional<int16_t> value, void* out) { return put_optional(out, value, same); }
bool get(Of<kind::F32>, float value, void* out) { return put(out, value); }
bool get(Of<kind::F64>, double value, void* out) { return put(out, value); }
bool get(Of<kind::FontPoints>, float value, void* out) { return put(out, value); }
bool get(Of<kind::Opacity>, double value, void* out) { return put(out, value); }
bool get(Of<kind::Dur>, Duration value, void* out) { return put(out, duration_milliseconds(value)); }
bool get(Of<kind::OptDur>, std::optional<Duration> value, void* out) {
  return put_optional(out, value, duration_milliseconds);
}
// Unset is written as a null pointer with a true result. A set value is handed out as a pointer to
// the configuration's own text, without its length, so it must not outlive that text.
bool get(Of<kind::OptString>, const std::optional<std::string_view>& value, void* out) {
  return put(out, value ? value->data() : static_cast<const char*>(nullptr));
}

// The name is looked up by the value itself, so the table's order has to follow the enum's
// numbering. The host receives a pointer to the name, not the number.
template <EnumKind K, typename T>
bool get(Of<kind::Enum<K, T>>, T value, void* out) { return put(out, enum_table(K).names[value].data()); }

template <EnumKind K, typename T>
bool get(Of<kind::OptEnum<K, T>>, std::optional<T> value, void* out) {
  return put_optional(out, value, [](T v) { return enum_table(K).names[v].data(); });
}

bool get(Of<kind::WindowDecoration>, uint32_t value, void* out) {
  return put(out, enum_table(EnumKind::window_decoration).names[value].data());
}

template <FlagSetKind K>
bool get(Of<kind::Flags<K>>, uint32_t value, void* out) {
  // Keeps one bit for each known flag: three flags give (1 << 3) - 1 = 7, the lowest three bits.
  // The shift needs fewer than 32 flags in a set.
  size_t count = flag_set_info(K).flags.size();
  return put(out, static_cast<uint32_t>(value & ((uint32_t{1} << count) - 1)));
}

bool get(Of<kind::Blur>, BackgroundBlur value, void* out) { return put(out, blur_value(value)); }
bool get(Of<kind::Color>, Rgb value, void* out) { return put(out, color(value)); }
bool get(Of<kind::OptColor>, std::optional<Rgb> value, void* out) { return put_optional(out, value, color); }

bool get(Of<kind::Palette>, const Palette& value, void* out) {
  plinket_config_palette_s palette;
  // Converted colour by colour into a full copy, which stays valid apart from the configuration.
  for (size_t i = 0; i < value.colors.size(); ++i) palette.colors[i] = color(value.colors[i]);
  return put(out, palette);
}

bool get(Of<kind::OptPath>, const std::optional<Path>& value, void* out) {
  return put_optional(out, value, [](const Path& path) {
    return plinket_config_path_s{path.text.data(), path.kind == PathKind::optional};
  });
}

// The engine's colour is laid out as the C one, so the list is handed out
// as it stands.
static_assert(sizeof(Rgb) == sizeof(plinket_config_color_s) && alignof(Rgb) == alignof(plinket_config_color_s));

// Only the pointer and the count are copied. The colours remain the configuration's and must not
// be used after it is freed or the list changes.
bool get(Of<kind::OptColorList>, const std::optional<List<Rgb>>& value, void* out) {
  return put_optional(out, value, [](const List<Rgb>& colors) {
    return plinket_config_color_list_s{reinterpret_cast<const plinket_config_color_s*>(colors.items), colors.count};
  });
}

static_assert(sizeof(input::CommandPaletteEntryC) == sizeof(plinket_command_s));

bool get(Of<kind::CommandPalette>, const input::CommandPaletteEntries& value, void* out) {
  // The entries are already kept in C form next to the engine's own, so they are lent out without
  // conversion, as the colour list is.
  return put(out, plinket_config_command_list_s{reinterpret_cast<const plinket_command_s*>(value.c_entries), value.count});
}

bool get(Of<kind::QuickSize>, QuickTerminalSize value, void* out) {
  return put(out, plinket_config_quick_terminal_size_s{quick_size(value.primary), quick_size(value.secondary)});
}

}  // namespace

bool config_get(const Config& config, ConfigKey key, void* out) {
  switch (key) {
// Each row of the key table becomes one case that pairs the field with its kind's tag, so a new
// key needs no edit here.
#define PLINKET_CONFIG_KEY_GET(field, name, Kind, ...) \
  case ConfigKey::field: return get(Of<kind::Kind>{}, config.field, out);
    PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_GET)
#undef PLINKET_CONFIG_KEY_GET
  }
  return false;
}

}  // namespace plinket::config

extern "C" bool plinket_config_get(plinket_config_t handle, void* out, const char* key, uint64_t key_len) {
  using namespace plinket::config;
  // Lengths outside 3 to 37 are turned away before the lookup. An unknown key also gives false,
  // and in both cases the handle is not touched.
  if (key_len < 3 || key_len > 37) return false;
  auto found = config_key_find({key, static_cast<size_t>(key_len)});
  return found && config_get(config_from_handle(handle), *found, out);
}
