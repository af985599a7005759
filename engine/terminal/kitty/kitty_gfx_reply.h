// What a kitty graphics run answers: the fixed reply texts, the text of
// each error kind a loader or decoder returns, and the rules that decide
// whether a reply reaches the program at all (quiet levels, no reply
// without an image id or number). Every text but "OK" is also logged.
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_graphics_response.h"

namespace plinket::terminal {

namespace kitty_reply {
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kIdAndNumber = "EINVAL: image ID and number are mutually exclusive";
inline constexpr std::string_view kIdRequired = "EINVAL: image ID required";
inline constexpr std::string_view kIdOrNumberRequired = "EINVAL: image ID or number required";
inline constexpr std::string_view kImageNotFound = "ENOENT: image not found";
inline constexpr std::string_view kImageDataIncomplete = "EINVAL: image data incomplete";
inline constexpr std::string_view kUnsupportedFormat = "EINVAL: unsupported format";
inline constexpr std::string_view kInvalidData = "EINVAL: invalid data";
inline constexpr std::string_view kUnsupportedMedium = "EINVAL: unsupported medium";
inline constexpr std::string_view kNotInTempDir = "EINVAL: temporary file not in temp dir";
inline constexpr std::string_view kNotNamedCorrectly = "EINVAL: temporary file not named correctly";
inline constexpr std::string_view kDimensionsTooLarge = "EINVAL: dimensions too large";
inline constexpr std::string_view kDecompressionFailed = "EINVAL: decompression failed";
inline constexpr std::string_view kDimensionsRequired = "EINVAL: dimensions required";
inline constexpr std::string_view kInsufficientData = "ENODATA: insufficient data";
inline constexpr std::string_view kOutOfMemory = "ENOMEM: out of memory";
inline constexpr std::string_view kFrameTooLarge = "EINVAL: frame dimensions exceed image";
inline constexpr std::string_view kFrameStorageFull = "ENOSPC: animation frame storage full";
inline constexpr std::string_view kBaseFrameNotFound = "EINVAL: base frame not found";
inline constexpr std::string_view kFrameDataIncomplete = "EINVAL: frame data incomplete";
inline constexpr std::string_view kSourceFrameNotFound = "ENOENT: source frame not found";
inline constexpr std::string_view kDestinationFrameNotFound = "ENOENT: destination frame not found";
inline constexpr std::string_view kDestinationOutOfBounds = "EINVAL: destination rectangle out of bounds";
inline constexpr std::string_view kSourceOutOfBounds = "EINVAL: source rectangle out of bounds";
inline constexpr std::string_view kRectanglesOverlap = "EINVAL: source and destination rectangles overlap";
inline constexpr std::string_view kPrepareFailed = "EINVAL: failed to prepare terminal state";
inline constexpr std::string_view kOwnParent = "EINVAL: placement cannot be its own parent";
inline constexpr std::string_view kVirtualWithParent = "EINVAL: virtual placement cannot refer to a parent";
inline constexpr std::string_view kParentImageNotFound = "ENOPARENT: parent image not found";
inline constexpr std::string_view kParentPlacementNotFound = "ENOPARENT: parent placement not found";
inline constexpr std::string_view kParentCycle = "ECYCLE: parent chain creates a cycle";
inline constexpr std::string_view kParentTooDeep = "ETOODEEP: parent chain too deep";
inline constexpr std::string_view kAncestorNotFound = "ENOENT: parent chain ancestor not found";
}  // namespace kitty_reply

// "ENOMEM: out of memory" for every kind without a text of its own.
std::string_view kitty_gfx_error_message(Error error);

// Logs "erroneous kitty graphics response: " + text (warning, kitty_gfx).
void kitty_gfx_log_error_response(std::string_view text);

// The reply a run's response becomes: logs a text other than "OK", then
// keeps it when the quiet level and its ids let it through.
std::optional<KittyGraphicsResponse> kitty_gfx_reply_filter(const std::optional<KittyGraphicsResponse>& response,
                                                            KittyQuiet quiet);

}  // namespace plinket::terminal
