/*
 * Maps loader and decoder errors to reply texts and decides which responses reach the program. The
 * error table is searched in order and falls back to the out of memory text. The filter logs a
 * failure before it applies any rule that could silence the reply.
 */
#include "engine/terminal/kitty/kitty_gfx_reply.h"

#include "engine/base/log.h"

namespace plinket::terminal {

namespace {

struct ErrorText {
  Error error;
  std::string_view text;
};

constexpr ErrorText kErrorTexts[] = {
    {Error::UnsupportedFormat, kitty_reply::kUnsupportedFormat},
    {Error::InvalidData, kitty_reply::kInvalidData},
    {Error::UnsupportedMedium, kitty_reply::kUnsupportedMedium},
    {Error::TemporaryFileNotInTempDir, kitty_reply::kNotInTempDir},
    {Error::TemporaryFileNotNamedCorrectly, kitty_reply::kNotNamedCorrectly},
    {Error::DimensionsTooLarge, kitty_reply::kDimensionsTooLarge},
    {Error::DecompressionFailed, kitty_reply::kDecompressionFailed},
    {Error::DimensionsRequired, kitty_reply::kDimensionsRequired},
    {Error::InsufficientData, kitty_reply::kInsufficientData},
};

}  // namespace

std::string_view kitty_gfx_error_message(Error error) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.error == error) return entry.text;
  }
  return kitty_reply::kOutOfMemory;
}

void kitty_gfx_log_error_response(std::string_view text) {
  log_warn("kitty_gfx", "erroneous kitty graphics response: {}", text);
}

std::optional<KittyGraphicsResponse> kitty_gfx_reply_filter(const std::optional<KittyGraphicsResponse>& response,
                                                            KittyQuiet quiet) {
  if (!response) return std::nullopt;
  // Success is recognised by the text itself, so a response counts as a failure unless its message
  // equals kOk.
  bool ok = response->message == kitty_reply::kOk;
  if (!ok) kitty_gfx_log_error_response(response->message);
  // The program could not match such a reply to a request, so it is dropped at each quiet level.
  if (response->image_id == 0 && response->image_number == 0) return std::nullopt;
  switch (quiet) {
    case KittyQuiet::none:
      return response;
    case KittyQuiet::ok:
      // This level silences successes only.
      if (ok) return std::nullopt;
      return response;
    case KittyQuiet::failures:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace plinket::terminal
