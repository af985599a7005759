/*
 * Tells which font face is found for each codepoint given by --cp or --string. The options are
 * read first and their problems kept as data: those about the action's own options end the run
 * with status 1, the others are passed over here. Then the configuration is loaded, a font grid is
 * built from it, and the codepoints are looked up one after another through the grid's resolver.
 * Results and messages go through two buffered writers, which cli_show_face flushes once the work
 * is done.
 */
#include "engine/cli/cli_show_face.h"

#include <array>
#include <string>
#include <vector>

#include "engine/base/diag.h"
#include "engine/base/fd_writer.h"
#include "engine/cli/cli_args.h"
#include "engine/cli/print_config_error.h"
#include "engine/configuration/load/config_load.h"
#include "engine/config/values/parse_int.h"
#include "engine/config/values/utf8.h"
#include "engine/font/shared_grid_set.h"

namespace plinket::cli {

namespace {

// The largest number of 21 bits, 2097151. It lies above 0x10FFFF, the last Unicode codepoint, so
// --cp also takes some numbers that are no characters.
constexpr uint32_t kMaxCodepoint = (1u << 21) - 1;
constexpr std::string_view kStyleValues = ", valid values are: regular, bold, italic, bold_italic";
constexpr std::array<std::string_view, 4> kOwnKeys = {"cp", "string", "style", "presentation"};
// A position in this list is cast to font::FaceStyle, so the order must match that enum: "italic"
// at 2 becomes FaceStyle(2).
constexpr std::array<std::string_view, 4> kStyleNames = {"regular", "bold", "italic", "bold_italic"};

// "font-synthetic-style" bits, in the order of the flag names.
constexpr uint32_t kSyntheticBold = 1u << 0;
constexpr uint32_t kSyntheticItalic = 1u << 1;
constexpr uint32_t kSyntheticBoldItalic = 1u << 2;

struct OwnDiagnostic {
  // The argument's position, counted from 1.
  uint64_t index;
  std::string key;
  std::string message;
};

struct ShowFaceOptions {
  std::optional<uint32_t> codepoint;
  std::optional<std::string> text;
  font::FaceStyle style = font::FaceStyle::regular;
  std::optional<font::Presentation> presentation;
  std::vector<OwnDiagnostic> diagnostics;
};

bool is_own_key(std::string_view key) {
  for (std::string_view own : kOwnKeys) {
    if (key == own) return true;
  }
  return false;
}

// The result of the write is ignored, and the buffer limits the message to 256 bytes.
std::string invalid_value(std::string_view value) {
  std::array<uint8_t, 256> buffer;
  ByteWriter writer = byte_writer_fixed(buffer);
  (void)diag_write_invalid_value(writer, value);
  return std::string(reinterpret_cast<const char*>(buffer.data()), writer.end);
}

// The problem's message, or none when the value was taken.
std::optional<std::string> read_option(ShowFaceOptions& options, std::string_view key, std::string_view value) {
  if (key == "cp") {
    // An empty value, as in "--cp=", makes the option unset again, even after an earlier
    // "--cp=65". The comma expression does the reset and then returns "no problem".
    if (value.empty()) return options.codepoint.reset(), std::nullopt;
    // Read as 64 bits, so a number beyond 32 bits fails the range test instead of being cut down
    // to some smaller codepoint.
    auto number = config::parse_int<uint64_t>(value);
    if (!number || *number > kMaxCodepoint) return invalid_value(value);
    options.codepoint = uint32_t(*number);
    return std::nullopt;
  }
  if (key == "string") {
    if (value.empty()) return options.text.reset(), std::nullopt;
    options.text = std::string(value);
    return std::nullopt;
  }
  if (key == "style") {
    if (value.empty()) return options.style = font::FaceStyle::regular, std::nullopt;
    for (size_t i = 0; i < kStyleNames.size(); ++i) {
      if (value == kStyleNames[i]) return options.style = font::FaceStyle(i), std::nullopt;
    }
    return invalid_value(value) + std::string(kStyleValues);
  }
  // Only "presentation" is left here, since parse_options lets through just the keys of kOwnKeys;
  // a key added there needs its own branch above.
  if (value.empty()) return options.presentation.reset(), std::nullopt;
  if (value == "text") return options.presentation = font::Presentation::text, std::nullopt;
  if (value == "emoji") return options.presentation = font::Presentation::emoji, std::nullopt;
  return invalid_value(value);
}

// Problems are collected: arguments this action does not know belong to
// the configuration loader.
Result<ShowFaceOptions> parse_options(std::span<const char* const> arguments) {
  ShowFaceOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i] == nullptr ? std::string_view() : arguments[i];
    const uint64_t index = i + 1;
    if (argument.starts_with('+')) continue;
    // Help ends the parse at once, so problems collected before it are not shown.
    if (argument == "--help" || argument == "-h") return fail(Error::ActionHelpRequested);
    // The whole argument becomes the key, so "cp" without its dashes still counts as a problem of
    // this action, while some other stray word does not.
    if (argument.size() < 2 || !argument.starts_with("--")) {
      options.diagnostics.push_back({index, std::string(argument), "invalid field"});
      continue;
    }
    std::string_view key = argument.substr(2);
    std::optional<std::string_view> value;
    // Splits at the first '=', so "--string=a=b" gives the text "a=b". Without a '=' value stays
    // unset, which tells "--string" (value required) from "--string=" (reset).
    if (const size_t equals = key.find('='); equals != std::string_view::npos) {
      value = key.substr(equals + 1);
      key = key.substr(0, equals);
    }
    if (!is_own_key(key)) {
      options.diagnostics.push_back({index, std::string(key), "unknown field"});
      continue;
    }
    if (!value) {
      options.diagnostics.push_back(
          {index, std::string(key), key == "style" ? "value required" + std::string(kStyleValues) : "value required"});
      continue;
    }
    if (auto problem = read_option(options, key, *value)) options.diagnostics.push_back({index, std::string(key), *problem});
  }
  return options;
}

Result<void> write_all(ByteWriter& writer, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (auto r = byte_writer_write_text(writer, part); !r) return r;
  }
  return {};
}

// Gives status 1 once the text is written, for example "Unable to parse string as unicode:
// error.InvalidUtf8"; a failed write becomes the error instead.
CliResult message(ByteWriter& err, std::string_view text, Error error) {
  if (auto r = write_all(err, {text, "error.", error_name(error)}); !r) return fail(r.error());
  return 1;
}

// Prints the action's own problems; true when there was one.
Result<bool> print_own_diagnostics(ByteWriter& err, const ShowFaceOptions& options,
                                   std::span<const char* const> arguments) {
  bool printed = false;
  for (const OwnDiagnostic& own : options.diagnostics) {
    if (!is_own_key(own.key)) continue;
    const config::Diagnostic diagnostic{{config::DiagnosticLocationKind::cli, own.index}, own.key, own.message};
    if (auto r = print_config_error(err, diagnostic, arguments); !r) return fail(r.error());
    printed = true;
  }
  return printed;
}

Result<void> print_loader_diagnostics(ByteWriter& err, const config::Config& config,
                                      std::span<const char* const> arguments) {
  for (const config::Diagnostic& diagnostic : config._diagnostics.entries.span()) {
    // Entries about the action's own options are left out, as parse_options has already judged
    // those. An entry with the same key but another kind of location is still printed.
    const bool about_us = is_own_key(diagnostic.key) && (diagnostic.location.kind == config::DiagnosticLocationKind::cli ||
                                                         diagnostic.location.kind == config::DiagnosticLocationKind::none);
    if (about_us) continue;
    if (auto r = print_config_error(err, diagnostic, arguments); !r) return r;
  }
  return {};
}

// The settings a surface takes from the configuration for its grid.
font::DerivedFontConfig derived_font_config(const config::Config& config) {
  font::DerivedFontConfig fonts;
  fonts.families = {config.font_family.list.span(), config.font_family_bold.list.span(),
                    config.font_family_italic.list.span(), config.font_family_bold_italic.list.span()};
  fonts.styles = {config.font_style, config.font_style_bold, config.font_style_italic, config.font_style_bold_italic};
  const uint32_t synthetic = config.font_synthetic_style;
  // Each bit sets one flag: a value of 5 turns on bold and bold_italic and leaves italic off.
  fonts.synthetic_styles = font::SyntheticStyles{.bold = (synthetic & kSyntheticBold) != 0,
                                                 .italic = (synthetic & kSyntheticItalic) != 0,
                                                 .bold_italic = (synthetic & kSyntheticBoldItalic) != 0};
  return fonts;
}

// Every codepoint of the options in order; the string is checked first.
CliResult look_up_all(const CliContext& context, ByteWriter& out, ByteWriter& err, font::SharedGrid& grid,
                      const ShowFaceOptions& options) {
  if (options.text && !config::utf8_valid(*options.text)) {
    return message(err, "Unable to parse string as unicode: ", Error::InvalidUtf8);
  }
  // A status inside the result means stop with it; an empty one means go on with the next
  // codepoint.
  auto one = [&](uint32_t codepoint) -> Result<std::optional<uint8_t>> {
    return show_face_lookup(context.allocator, out, err, grid, options.style, options.presentation, codepoint);
  };
  // Both options may be given; the codepoint of --cp is looked up before the string.
  if (options.codepoint) {
    auto looked = one(*options.codepoint);
    if (!looked) return fail(looked.error());
    if (*looked) return **looked;
  }
  std::string_view rest = options.text ? std::string_view(*options.text) : std::string_view();
  while (!rest.empty()) {
    const auto decoded = config::utf8_decode(rest);
    if (!decoded) break;
    rest.remove_prefix(decoded->length);
    auto looked = one(decoded->codepoint);
    if (!looked) return fail(looked.error());
    if (*looked) return **looked;
  }
  return 0;
}

CliResult run_with_config(const CliContext& context, ByteWriter& out, ByteWriter& err, const ShowFaceOptions& options) {
  auto config = config::config_load_all(context.allocator);
  if (!config) return message(err, "Unable to load config: ", config.error());
  Result<void> printed = print_loader_diagnostics(err, *config, context.arguments);
  const font::DerivedFontConfig fonts = derived_font_config(*config);
  const font::DesiredSize size{.points = config->font_size, .xdpi = 96, .ydpi = 96};
  font::SharedGridSet set{.allocator = context.allocator};
  // A failed print is carried in result and not returned at once, so the set and the configuration
  // are still released below.
  CliResult result = printed ? CliResult(0) : fail(printed.error());
  if (result) {
    auto ref = font::shared_grid_set_ref(set, fonts, size);
    if (!ref) {
      result = message(err, "Unable to get font grid: ", ref.error());
    } else {
      result = look_up_all(context, out, err, *ref->grid, options);
      // The grid's reference is given back before the set goes, and the configuration goes last,
      // since the font settings were taken from it.
      font::shared_grid_set_deref(set, ref->key);
    }
  }
  font::shared_grid_set_deinit(set);
  config::config_deinit(*config);
  return result;
}

}  // namespace

// Digits are padded to two and not to four: 0x41 gives "U+41" and 0xA gives "U+0A". Zero, for
// which the loop adds no digit, gives "U+00".
Result<void> show_face_write_prefix(ByteWriter& out, uint32_t codepoint) {
  codepoint &= kMaxCodepoint;
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string hex;
  for (uint32_t v = codepoint; v != 0; v >>= 4) hex.insert(hex.begin(), kHex[v & 15]);
  while (hex.size() < 2) hex.insert(hex.begin(), '0');
  // Surrogates (0xD800 to 0xDFFF) and numbers above 0x10FFFF have no valid UTF-8 form, so the
  // replacement character 0xFFFD is printed for them, while the number shown stays the one asked
  // for.
  const bool encodable = codepoint <= 0x10FFFF && (codepoint < 0xD800 || codepoint > 0xDFFF);
  char bytes[4];
  const size_t length = config::utf8_encode(encodable ? codepoint : 0xFFFD, bytes);
  return write_all(out, {"U+", hex, " \xC2\xAB ", std::string_view(bytes, length)});
}

// There are three outcomes: an error when a write fails, a status that ends the run when the face
// or its name cannot be had, or an empty value that lets the caller go on. "Not found" is of the
// last kind, so it leaves the exit status at 0.
Result<std::optional<uint8_t>> show_face_lookup(const Allocator& allocator, ByteWriter& out, ByteWriter& err,
                                                font::SharedGrid& grid, font::FaceStyle style,
                                                std::optional<font::Presentation> presentation, uint32_t codepoint) {
  codepoint &= kMaxCodepoint;
  constexpr std::optional<uint8_t> kGoOn;
  auto sprite = [&]() -> Result<std::optional<uint8_t>> {
    if (auto r = show_face_write_prefix(out, codepoint); !r) return fail(r.error());
    if (auto r = write_all(out, {" \xC2\xBB is handled by Plinket's internal sprites.\n"}); !r) return fail(r.error());
    return kGoOn;
  };
  auto failed = [&](std::string_view text, Error error) -> Result<std::optional<uint8_t>> {
    auto r = message(err, text, error);
    if (!r) return fail(r.error());
    return std::optional<uint8_t>(*r);
  };
  const auto index = font::codepoint_resolver_get_index(grid.resolver, allocator, codepoint, style, presentation);
  if (!index) {
    if (auto r = show_face_write_prefix(out, codepoint); !r) return fail(r.error());
    if (auto r = write_all(out, {" \xC2\xBB not found.\n"}); !r) return fail(r.error());
    return kGoOn;
  }
  if (*index >= font::kFontIndexSpecialFirst) return sprite();
  font::Collection& collection = grid.resolver.collection;
  font::CollectionEntryList& list = collection.faces[*index & 7u];
  // The index packs two numbers: the low three bits pick the face list and the rest is the
  // position in it. 17 is 2 * 8 + 1, so position 2 of list 1.
  const size_t position = *index >> 3;
  if ((*index & 7u) >= font::kFaceStyleCount || position >= list.count) {
    return failed("Unable to get face: ", Error::IndexOutOfBounds);
  }
  font::CollectionEntry& entry = font::collection_entry_target(font::collection_entry_list_at(list, position));
  auto face = font::collection_entry_get_face(collection, entry);
  // This error means that sprites draw the codepoint, so it must be tested before the line that
  // treats other errors as failures.
  if (!face && face.error() == Error::SpecialHasNoFace) return sprite();
  if (!face) return failed("Unable to get face: ", face.error());
  const auto family = font::coretext::font_copy_name((*face)->font, font::coretext::FontName::family);
  if (!family) return failed("Unable to get name of face: ", Error::OutOfMemory);
  if (auto r = show_face_write_prefix(out, codepoint); !r) return fail(r.error());
  if (auto r = write_all(out, {" \xC2\xBB found in face \xE2\x80\x9C", *family, "\xE2\x80\x9D.\n"}); !r) {
    return fail(r.error());
  }
  return kGoOn;
}

CliResult cli_show_face(const CliContext& context) {
  std::array<uint8_t, 1024> out_buffer;
  std::array<uint8_t, 1024> err_buffer;
  ByteWriter out = fd_writer(context.out_fd, out_buffer);
  ByteWriter err = fd_writer(context.err_fd, err_buffer);
  auto options = parse_options(context.arguments);
  if (!options) return fail(options.error());
  CliResult result = 0;
  if (auto printed = print_own_diagnostics(err, *options, context.arguments); !printed) {
    result = fail(printed.error());
  } else if (*printed) {
    result = 1;
  } else if (!options->codepoint && !options->text) {
    auto r = write_all(err, {"You must specify a codepoint with --cp or a string with --string\n"});
    result = r ? CliResult(1) : fail(r.error());
  } else {
    result = run_with_config(context, out, err, *options);
  }
  // Both writers are flushed even after a failure, so messages already buffered get out. The
  // action's own error is returned first; otherwise a flush error replaces the status, be it 0 or
  // 1.
  auto flushed_out = byte_writer_flush(out);
  auto flushed_err = byte_writer_flush(err);
  if (!result) return result;
  if (!flushed_out) return fail(flushed_out.error());
  if (!flushed_err) return fail(flushed_err.error());
  return result;
}

}  // namespace plinket::cli
