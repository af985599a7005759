/*
 * Runs control strings through the kitty graphics parser and checks the resulting command or
 * error, along with payload limits, allocation failure, logging and the encoding of replies. Table
 * tests go through one helper, which feeds a string byte by byte, completes it and, when
 * destroyed, frees whatever is left and checks that no bytes stay allocated. Tests that need a run
 * append or a failing allocation drive the parser by hand and release it themselves. The last test
 * leaves the parser alone and encodes responses into a fixed buffer.
 */
#include "engine/terminal/kitty/kitty_graphics_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/terminal/kitty/kitty_graphics_response.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::terminal {
namespace kitty_graphics_command_test {

using A = KittyGraphicsAction;
using Check = std::function<void(const KittyGraphicsCommand&)>;

// Feeds the bytes after "G" one at a time, then builds the command.
struct Parse {
  // Must stay declared before `parser`: members are built in this order, and the parser's
  // initializer already calls `allocator.allocator()`.
  FailingAllocator allocator;
  KittyGraphicsCommandParser parser;
  // Holds an error until the constructor body stores the real outcome, so the destructor can test
  // it.
  Result<KittyGraphicsCommand> command = fail(Error::Unknown);

  explicit Parse(std::string_view input, uint64_t limit = kKittyGraphicsPayloadLimit)
      : parser(kitty_gfx_command_parser_init(allocator.allocator(), limit)) {
    // Stops at the first byte that fails and skips completion, so the error a test sees is the one
    // feeding returned.
    for (char c : input) {
      if (Result<void> fed = kitty_gfx_command_parser_feed(parser, uint8_t(c)); !fed) {
        command = fail(fed.error());
        return;
      }
    }
    command = kitty_gfx_command_parser_complete(parser);
  }
  ~Parse() {
    // Ownership of the payload depends on the outcome: a successful command took it, a failed one
    // left it in the parser. Releasing both covers either case.
    if (command) kitty_gfx_command_deinit(*command, allocator.allocator());
    kitty_gfx_command_parser_deinit(parser);
    // Makes each parse a leak check too, including those that end in an error halfway through the
    // string.
    EXPECT_EQ(allocator.live_bytes, 0u);
  }
  std::string payload() const { return std::string(byte_list_text(command->payload)); }
};

// `check` runs only once the parse has succeeded, so it can read the command without testing for
// an error.
struct Case {
  std::string_view input;
  Check check;
};

TEST(KittyGraphicsCommand, ControlDataParses) {
  const Case cases[] = {
      {"a=T,f=100,i=7;iVBORw0KGgo=",
       [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.action, A::transmit_and_display);
         EXPECT_EQ(c.transmission.format, KittyFormat::png);
         EXPECT_EQ(c.transmission.image_id, 7u);
         EXPECT_EQ(c.display.image_id, 7u);
         // Twelve base64 characters make four groups of three bytes, less one for the single "=":
         // 4 - 1 = 3 groups of text would be wrong here, the count is 12 / 4 * 3 - 1 = 8.
         EXPECT_EQ(c.payload.length, 8u);
       }},
      {"i=31,s=10,v=2,m=1,t=f;L3RtcC9h",
       [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.transmission.medium, KittyMedium::file);
         // The string says "m=1", but chunking applies to the direct medium alone, so a file
         // transmission ignores it.
         EXPECT_FALSE(c.transmission.more_chunks);
         EXPECT_EQ(c.transmission.width, 10u);
         EXPECT_EQ(c.transmission.height, 2u);
         EXPECT_EQ(byte_list_text(c.payload), "/tmp/a");
       }},
      {"m=1;",
       [](const KittyGraphicsCommand& c) {
         // With no "a" key the action falls back to transmit.
         EXPECT_EQ(c.action, A::transmit);
         EXPECT_TRUE(c.transmission.more_chunks);
         EXPECT_EQ(c.payload.length, 0u);
       }},
      {"z=-5,a=p,i=1,H=-3,V=2147483647",
       [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.action, A::put);
         // "z" comes before "a" here. Keys are kept in slots and given meaning only when the
         // string ends, so their order does not matter.
         EXPECT_EQ(c.display.z, -5);
         EXPECT_EQ(c.display.parent_offset_horizontal, -3);
         EXPECT_EQ(c.display.parent_offset_vertical, 2147483647);
       }},
      {"i=-0", [](const KittyGraphicsCommand& c) { EXPECT_EQ(c.transmission.image_id, 0u); }},
      {"i=+1_000", [](const KittyGraphicsCommand& c) { EXPECT_EQ(c.transmission.image_id, 1000u); }},
      {"i=4294967295", [](const KittyGraphicsCommand& c) { EXPECT_EQ(c.transmission.image_id, 4294967295u); }},
      {"i=T,I=7", [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.transmission.image_id, 84u);  // one non-digit is its code
         EXPECT_EQ(c.transmission.image_number, 7u);
       }},
      {"i=1,i=2", [](const KittyGraphicsCommand& c) { EXPECT_EQ(c.transmission.image_id, 2u); }},
      // A dropped key or value drops every later key.
      {"ab=1,i=5;", [](const KittyGraphicsCommand& c) {
         // "ab" is not a one-letter key, so it is dropped without an error, and "i=5" after it
         // leaves no trace.
         EXPECT_EQ(c.action, A::transmit);
         EXPECT_EQ(c.transmission.image_id, 0u);
       }},
      {"i=123456789012,a=q;", [](const KittyGraphicsCommand& c) {
         // The value has 12 characters, one more than `kKittyGraphicsPendingMax` (11), so it is
         // dropped rather than reported as Overflow. The 10 digits of 4294967296 do fit and fail
         // as Overflow instead. "a=q" comes later and is lost, which leaves the default action.
         EXPECT_EQ(c.action, A::transmit);
         EXPECT_EQ(c.transmission.image_id, 0u);
       }},
      {"abcdefghijkl=1,i=5;", [](const KittyGraphicsCommand& c) { EXPECT_EQ(c.transmission.image_id, 0u); }},
      {";", [](const KittyGraphicsCommand& c) {
         // A lone ";" is a valid command made of defaults, while an entirely empty string fails
         // with InvalidFormat.
         EXPECT_EQ(c.action, A::transmit);
         EXPECT_EQ(c.quiet, KittyQuiet::none);
         EXPECT_EQ(c.transmission.medium, KittyMedium::direct);
       }},
      {"a=d", [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.action, A::delete_);
         EXPECT_EQ(c.delete_.kind, KittyDeleteKind::all);
         EXPECT_FALSE(c.delete_.delete_images);
       }},
      {"a=d,d=Q,x=3,y=4,z=-2", [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.delete_.kind, KittyDeleteKind::cell_z);
         // Upper-case "Q" picks the same kind as "q" would and sets `delete_images` as well.
         EXPECT_TRUE(c.delete_.delete_images);
         EXPECT_EQ(c.delete_.x, 3u);
         EXPECT_EQ(c.delete_.y, 4u);
         EXPECT_EQ(c.delete_.z, -2);
       }},
      {"a=d,d=i,i=3,p=4", [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.delete_.kind, KittyDeleteKind::id);
         EXPECT_EQ(c.delete_.image_id, 3u);
         EXPECT_EQ(c.delete_.placement_id, 4u);
       }},
      {"q=7", [](const KittyGraphicsCommand& c) { EXPECT_EQ(c.quiet, KittyQuiet::failures); }},
      {"q=1", [](const KittyGraphicsCommand& c) { EXPECT_EQ(c.quiet, KittyQuiet::ok); }},
      {"f=25,o=z,t=s,N=3", [](const KittyGraphicsCommand& c) {
         // An unknown format number does not fail the parse. The format stays at its default and
         // the flag carries the refusal to the loading step, where a reply can still name the
         // image.
         EXPECT_EQ(c.transmission.format, KittyFormat::rgba);
         EXPECT_TRUE(c.transmission.format_unsupported);
         EXPECT_EQ(c.transmission.compression, KittyCompression::zlib);
         EXPECT_EQ(c.transmission.medium, KittyMedium::shared_memory);
         // The whole value is stored, not just the bit that counts.
         EXPECT_EQ(c.transmission.evict_early, 3u);
       }},
      {"f=24,t=t", [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.transmission.format, KittyFormat::rgb);
         EXPECT_FALSE(c.transmission.format_unsupported);
         EXPECT_EQ(c.transmission.medium, KittyMedium::temporary_file);
       }},
      {"a=p,C=2,U=5", [](const KittyGraphicsCommand& c) {
         // "C" has to be exactly 1 to hold the cursor still, whereas any nonzero "U" makes the
         // placement virtual.
         EXPECT_FALSE(c.display.do_not_move_cursor);
         EXPECT_TRUE(c.display.virtual_placement);
       }},
      {"a=p,C=1", [](const KittyGraphicsCommand& c) { EXPECT_TRUE(c.display.do_not_move_cursor); }},
      {"a=f,i=1,c=2,r=3,x=4,y=5,z=-40,X=1,Y=4278190335", [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.action, A::transmit_frame);
         // The frame record has no id fields, so the image id of a frame is found in
         // `transmission`.
         EXPECT_EQ(c.transmission.image_id, 1u);
         EXPECT_EQ(c.frame.base_frame, 2u);
         EXPECT_EQ(c.frame.edit_frame, 3u);
         EXPECT_EQ(c.frame.x, 4u);
         EXPECT_EQ(c.frame.y, 5u);
         EXPECT_EQ(c.frame.gap_ms, -40);
         EXPECT_TRUE(c.frame.overwrite);
         // 4278190335 is 0xFF0000FF: red 255, green 0, blue 0, alpha 255.
         EXPECT_EQ(c.frame.background, 0xFF0000FFu);
       }},
      {"a=a,i=2,s=3,v=4,c=5,r=6,z=7", [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.action, A::control_animation);
         EXPECT_EQ(c.control.state, 3);
         EXPECT_EQ(c.control.loops, 4u);
         EXPECT_EQ(c.control.current_frame, 5u);
         EXPECT_EQ(c.control.frame, 6u);
         EXPECT_EQ(c.control.gap_ms, 7);
       }},
      {"a=a,s=4", [](const KittyGraphicsCommand& c) { EXPECT_EQ(c.control.state, 0); }},
      {"a=c,i=1,c=2,r=3,w=6,h=7,C=2", [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.action, A::compose);
         EXPECT_EQ(c.compose.destination_frame, 2u);
         EXPECT_EQ(c.compose.source_frame, 3u);
         EXPECT_EQ(c.compose.width, 6u);
         EXPECT_EQ(c.compose.height, 7u);
         // For compose any nonzero "C" counts, so 2 means overwrite here although it does nothing
         // for a put.
         EXPECT_TRUE(c.compose.overwrite);
       }},
      // Lower-case x and y place the destination, upper-case X and Y the source.
      {"a=c,i=1,x=3,y=4,X=5,Y=6", [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.compose.destination_x, 3u);
         EXPECT_EQ(c.compose.destination_y, 4u);
         EXPECT_EQ(c.compose.source_x, 5u);
         EXPECT_EQ(c.compose.source_y, 6u);
       }},
      {"a=q,i=31;aGk", [](const KittyGraphicsCommand& c) {
         EXPECT_EQ(c.action, A::query);
         // The padding may be left out: three characters still decode to two bytes.
         EXPECT_EQ(byte_list_text(c.payload), "hi");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Parse parse(c.input);
    // Has to come before the check, which dereferences the command. A failure here returns from
    // the test, so later cases do not run.
    ASSERT_TRUE(parse.command) << error_name(parse.command.error());
    c.check(*parse.command);
  }
}

// InvalidFormat covers strings that end inside a key and values with no meaning for their key,
// such as "a=x" or "a=300". Overflow marks numbers outside the slot's type: 4294967296 is one past
// the unsigned maximum, -2147483649 one below the signed minimum, and -5 has no place in an
// unsigned key, though "-0" does. InvalidCharacter covers empty values, underscores that are not
// between digits, and a non-digit mixed with digits; only a lone non-digit is taken as its code.
TEST(KittyGraphicsCommand, MalformedControlDataFails) {
  const struct {
    std::string_view input;
    Error error;
  } cases[] = {
      {"", Error::InvalidFormat},          {"a=T,i", Error::InvalidFormat},
      {"abc", Error::InvalidFormat},       {"a=x", Error::InvalidFormat},
      {"a=d,d=b", Error::InvalidFormat},   {"a=d,d=300", Error::InvalidFormat},
      {"a=300", Error::InvalidFormat},     {"t=x", Error::InvalidFormat},
      {"t=0", Error::InvalidFormat},       {"o=y", Error::InvalidFormat},
      {"i=-5", Error::Overflow},           {"i=4294967296", Error::Overflow},
      {"z=-2147483649", Error::Overflow},  {"i=_1", Error::InvalidCharacter},
      {"i=1_", Error::InvalidCharacter},   {"i=;", Error::InvalidCharacter},
      {"i=1__0", Error::InvalidCharacter}, {"i=12x,a=q;", Error::InvalidCharacter},
      {"i=-_1", Error::InvalidCharacter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Parse parse(c.input);
    ASSERT_FALSE(parse.command);
    EXPECT_EQ(parse.command.error(), c.error);
  }
}

TEST(KittyGraphicsCommand, InvalidBase64IsLogged) {
  // The destinations are process-wide, so they are put back before the test ends to keep other
  // tests unaffected.
  LogDestinations saved = global_state().log_destinations;
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  {
    Parse parse("i=3;!!!!");
    // Bad base64 still yields a command; the flag, not an error, reports it.
    ASSERT_TRUE(parse.command);
    EXPECT_TRUE(parse.command->payload_invalid);
    EXPECT_EQ(parse.command->payload.length, 0u);
  }
  std::string log = ::testing::internal::GetCapturedStderr();
  global_state().log_destinations = saved;
  // Comparing the full text also proves that nothing else was logged.
  EXPECT_EQ(log, "warning(kitty_gfx): failed to decode base64 payload data: error.Base64Invalid\n");
}

TEST(KittyGraphicsCommand, PayloadLimit) {
  // The limit counts base64 text, not decoded bytes: four characters just fit and decode to three
  // bytes, and a fifth is refused.
  Parse fits(";AAAA", 4);
  ASSERT_TRUE(fits.command);
  EXPECT_EQ(fits.command->payload.length, 3u);
  Parse over(";AAAAA", 4);
  ASSERT_FALSE(over.command);
  EXPECT_EQ(over.command.error(), Error::OutOfMemory);

  // A run appended in one copy meets the same limit, and the buffer never
  // grows past it.
  FailingAllocator allocator;
  KittyGraphicsCommandParser parser = kitty_gfx_command_parser_init(allocator.allocator(), 6);
  // Moves the parser into the `data` state, which appending a run requires.
  ASSERT_TRUE(kitty_gfx_command_parser_feed(parser, ';'));
  const uint8_t run[] = {'A', 'A', 'A', 'A'};
  ASSERT_TRUE(kitty_gfx_command_parser_append_payload(parser, run));
  EXPECT_LE(parser.payload.capacity, 6u);
  // 4 + 4 = 8 would pass the limit of 6. The run is refused whole, so the length stays at 4
  // instead of being filled up to 6.
  EXPECT_EQ(kitty_gfx_command_parser_append_payload(parser, run), fail(Error::OutOfMemory));
  EXPECT_EQ(parser.payload.length, 4u);
  kitty_gfx_command_parser_deinit(parser);
  EXPECT_EQ(allocator.live_bytes, 0u);
}

TEST(KittyGraphicsCommand, PayloadAllocationFailure) {
  FailingAllocator allocator;
  // Fails the first allocation. The ";" succeeds because it needs no memory; the first payload
  // byte is what allocates. With a limit of 100, the OutOfMemory can only come from the allocator.
  allocator.fail_index = 0;
  KittyGraphicsCommandParser parser = kitty_gfx_command_parser_init(allocator.allocator(), 100);
  ASSERT_TRUE(kitty_gfx_command_parser_feed(parser, ';'));
  EXPECT_EQ(kitty_gfx_command_parser_feed(parser, 'A'), fail(Error::OutOfMemory));
  kitty_gfx_command_parser_deinit(parser);
}

// Ids that are zero are left out, and the rest appear in the order i, I, p, r. A response with
// neither an image id nor a number encodes to nothing, even when a placement is set.
TEST(KittyGraphicsResponse, Encoding) {
  const struct {
    KittyGraphicsResponse response;
    std::string_view bytes;
  } cases[] = {
      {{.message = "OK", .image_id = 5}, "\x1b_Gi=5;OK\x1b\\"},
      {{.message = "ENOENT: image not found", .image_number = 7, .placement_id = 2},
       "\x1b_GI=7,p=2;ENOENT: image not found\x1b\\"},
      {{.message = "OK", .image_id = 1, .image_number = 2, .placement_id = 3, .r = 4},
       "\x1b_Gi=1,I=2,p=3,r=4;OK\x1b\\"},
      {{.message = "OK", .placement_id = 3, .r = 4}, ""},
  };
  for (const auto& c : cases) {
    std::array<uint8_t, 128> buffer;
    ReplyWriter writer(buffer);
    ASSERT_TRUE(kitty_gfx_encode_response(c.response, writer));
    // Reads only `length` bytes, since the rest of the buffer was never initialized.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(writer.data), writer.length), c.bytes);
  }
}

}  // namespace kitty_graphics_command_test
}  // namespace plinket::terminal
