/*
 * Checks the reply rules from both ends: what bytes a response turns into at each quiet level, and
 * which text each error kind gets. The first test sends responses through the filter and the
 * encoder while capturing the log, so that silence towards the program and logging are checked
 * separately. The second compares the error table and its fallback with literal texts.
 */
#include "engine/terminal/kitty/kitty_gfx_reply.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/terminal/kitty/kitty_test_util.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::terminal {
namespace kitty_gfx_reply_test {

// What the program receives for a run's response at a quiet level.
std::string sent(const KittyGraphicsResponse& response, KittyQuiet quiet) {
  std::optional<KittyGraphicsResponse> reply = kitty_gfx_reply_filter(response, quiet);
  // A filtered reply and an empty wire text look the same here, which lets the table below write
  // silence as "".
  if (!reply) return "";
  std::array<uint8_t, 256> buffer;
  ReplyWriter writer(buffer);
  EXPECT_TRUE(kitty_gfx_encode_response(*reply, writer));
  return std::string(reinterpret_cast<const char*>(writer.data), writer.length);
}

TEST(KittyGfxReply, QuietLevelsAndIdsDecideWhatIsWritten) {
  constexpr std::string_view kBad = kitty_reply::kImageNotFound;
  struct Case {
    KittyGraphicsResponse response;
    KittyQuiet quiet;
    std::string_view wire;
  };
  // The rows cover success and failure at the quiet levels, a reply addressed by number and
  // placement, and two responses without ids. The last two stay silent even at level none.
  const Case cases[] = {
      {{.message = "OK", .image_id = 5}, KittyQuiet::none, "\x1b_Gi=5;OK\x1b\\"},
      {{.message = "OK", .image_id = 5}, KittyQuiet::ok, ""},
      {{.message = "OK", .image_id = 5}, KittyQuiet::failures, ""},
      {{.message = kBad, .image_number = 7, .placement_id = 2}, KittyQuiet::ok,
       "\x1b_GI=7,p=2;ENOENT: image not found\x1b\\"},
      {{.message = kBad, .image_id = 5}, KittyQuiet::none, "\x1b_Gi=5;ENOENT: image not found\x1b\\"},
      {{.message = kBad, .image_id = 5}, KittyQuiet::failures, ""},
      {{.message = kBad}, KittyQuiet::none, ""},
      {{.message = "OK"}, KittyQuiet::none, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.response.message << " quiet " << int(c.quiet));
    std::string written;
    // The helper returns the log, so the bytes written leave the lambda through the captured
    // variable.
    std::string log = kitty_log_of([&] { written = sent(c.response, c.quiet); });
    EXPECT_EQ(written, c.wire);
    bool error = c.response.message != "OK";
    // Each failing row uses the same text, so one search string is enough. Rows whose reply is
    // held back must still log it.
    EXPECT_EQ(log.find("erroneous kitty graphics response: ENOENT: image not found") != std::string::npos, error)
        << log;
  }
  EXPECT_FALSE(kitty_gfx_reply_filter(std::nullopt, KittyQuiet::none));
}

TEST(KittyGfxReply, ErrorKindsMapToTheirTexts) {
  struct Case {
    Error error;
    std::string_view text;
  };
  // The last three kinds have no entry in the table and prove the fallback.
  const Case cases[] = {
      {Error::UnsupportedFormat, "EINVAL: unsupported format"},
      {Error::InvalidData, "EINVAL: invalid data"},
      {Error::UnsupportedMedium, "EINVAL: unsupported medium"},
      {Error::TemporaryFileNotInTempDir, "EINVAL: temporary file not in temp dir"},
      {Error::TemporaryFileNotNamedCorrectly, "EINVAL: temporary file not named correctly"},
      {Error::DimensionsTooLarge, "EINVAL: dimensions too large"},
      {Error::DecompressionFailed, "EINVAL: decompression failed"},
      {Error::DimensionsRequired, "EINVAL: dimensions required"},
      {Error::InsufficientData, "ENODATA: insufficient data"},
      {Error::OutOfMemory, "ENOMEM: out of memory"},
      {Error::Overflow, "ENOMEM: out of memory"},
      {Error::WuffsError, "ENOMEM: out of memory"},
  };
  for (const Case& c : cases) EXPECT_EQ(kitty_gfx_error_message(c.error), c.text) << error_name(c.error);
}

}  // namespace kitty_gfx_reply_test
}  // namespace plinket::terminal
