/*
 * Checks APC handling at two levels: the handler fed directly, and whole escape sequences sent
 * through a terminal stream. The direct tests go through `Apc`, which starts a string, feeds its
 * pieces, takes the command and, on destruction, checks that its allocator has nothing
 * outstanding, so these tests are leak tests too. The stream tests compare the replies written
 * back and the strings handed to the host callback. Tests that expect failures also compare what
 * was logged.
 */
#include "engine/terminal/apc/apc_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/kitty/limited_allocator.h"
#include "engine/terminal/apc/stream_terminal_apc.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace apc_handler_test {

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// One string into a handler of its own, in the given pieces (a piece
// starting with "\x01" is fed byte by byte through put).
struct Apc {
  FailingAllocator allocator;
  ApcHandler handler = kApcHandlerInitial;
  std::optional<ApcCommand> command;

  // Limits and switches set on `handler` beforehand survive the start in here. A string left open
  // by direct calls is freed by that start.
  void run(std::vector<std::string_view> pieces) {
    apc_handler_start(handler);
    for (std::string_view piece : pieces) {
      if (!piece.empty() && piece[0] == '\x01') {
        for (char c : piece.substr(1)) apc_handler_put(handler, allocator.allocator(), uint8_t(c));
      } else {
        apc_handler_put_slice(handler, allocator.allocator(), bytes_of(piece));
      }
    }
    command = apc_parse_command(handler);
    EXPECT_EQ(handler.state, ApcState::idle);
  }
  ~Apc() {
    // The command owns its buffers apart from the handler, so both have to be released, with the
    // allocator that served them, before the count is compared with zero.
    if (command) apc_command_deinit(*command, allocator.allocator());
    apc_handler_reset(handler);
    EXPECT_EQ(allocator.live_bytes, 0u);
  }
  std::string kind() const {
    if (!command) return "none";
    if (std::holds_alternative<KittyGraphicsCommand>(*command)) return "kitty";
    if (const auto* glyph = std::get_if<GlyphProtocolCommand>(&*command)) {
      // The body starts after the "25a1;" identifier, so "25a1;q;cp" reads "glyph q;cp".
      return "glyph " + std::string(byte_list_text(glyph->body));
    }
    const auto& other = std::get<ApcOtherCommand>(*command);
    return "other " + std::string(byte_list_text(other.data)) + (other.truncated ? " (truncated)" : "");
  }
};

TEST(ApcHandler, IdentifiesTheProtocol) {
  // In "\x01" "25" the literal is split because a hex escape would otherwise swallow the digits
  // after it. The limit counts the identifier bytes too: with 5, "25a1xy" keeps "25a1" and "x",
  // and the cut "y" sets the mark. "25a1" without its ";" is still being identified when it ends
  // and gives nothing.
  const struct {
    std::vector<std::string_view> pieces;
    uint64_t passthrough;
    std::string_view kind;
  } cases[] = {
      {{"Ga=q,i=1"}, 0, "kitty"},
      {{"\x01G", "a=q", "\x01,i=1"}, 0, "kitty"},
      {{"xGa=q"}, 0, "none"},
      {{"25a1;q;cp=e000"}, 0, "glyph q;cp=e000"},
      {{"\x01" "25", "a", "1;q", "\x01;cp"}, 0, "glyph q;cp"},
      {{"25a1"}, 0, "none"},
      {{}, 0, "none"},
      {{"25A1;s"}, 0, "none"},
      {{"25A1;s"}, 64, "other 25A1;s"},
      {{"abcdefgh"}, 5, "other abcde (truncated)"},
      {{"\x01" "abcdefgh"}, 5, "other abcde (truncated)"},
      {{"25a1x"}, 5, "other 25a1x"},
      {{"25a1xy"}, 5, "other 25a1x (truncated)"},
      {{"25a;"}, 64, "other 25a;"},
      {{"2", "5", "b", "1;"}, 64, "other 25b1;"},
      {{"hello;world"}, 0, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind));
    Apc apc;
    apc.handler.passthrough_max_bytes = c.passthrough;
    apc.run(c.pieces);
    EXPECT_EQ(apc.kind(), c.kind);
  }
}

// A recognised string of a disabled protocol is dropped even with pass-through on; it does not
// turn into an `other` command.
TEST(ApcHandler, DisabledProtocolsAreIgnored) {
  Apc kitty;
  kitty.handler.kitty_graphics_enabled = false;
  kitty.handler.passthrough_max_bytes = 64;
  kitty.run({"Ga=q"});
  EXPECT_EQ(kitty.kind(), "none");
  Apc glyph;
  glyph.handler.glyph_protocol_enabled = false;
  glyph.handler.passthrough_max_bytes = 64;
  glyph.run({"25a1;s"});
  EXPECT_EQ(glyph.kind(), "none");
}

TEST(ApcHandler, KittyPayloadAcrossPieces) {
  Apc apc;
  // The payload is cut after 4 and 7 characters, the second time inside a base64 group. Joined,
  // the 12 characters with one '=' decode to 8 bytes.
  apc.run({"Ga=T,i=7;iVBO", "\x01Rw0", "KGgo="});
  ASSERT_EQ(apc.kind(), "kitty");
  const auto& command = std::get<KittyGraphicsCommand>(*apc.command);
  EXPECT_EQ(command.transmission.image_id, 7u);
  EXPECT_EQ(std::string(byte_list_text(command.payload)), "\x89PNG\r\n\x1a\n");
}

class ApcHandlerLog : public StreamTerminalLogTest {};

TEST_F(ApcHandlerLog, LimitsFailTheString) {
  const struct {
    std::vector<std::string_view> pieces;
    std::string_view kind;
    std::string_view log;
  } cases[] = {
      {{"G;AAAA"}, "kitty", ""},
      {{"G;AAAAA"}, "none", "warning(terminal_apc): kitty graphics protocol error: error.OutOfMemory\n"},
      {{"G;AAAA", "\x01" "A"}, "none", "warning(terminal_apc): kitty graphics protocol error: error.OutOfMemory\n"},
      {{"G;AA", "AA", "\x01" "AAA", "AAAA"}, "none",
       "warning(terminal_apc): kitty graphics protocol error: error.OutOfMemory\n"},
      {{"Gi=x1;"}, "none", "warning(terminal_apc): kitty graphics protocol error: error.InvalidCharacter\n"},
      {{"Gi"}, "none", "warning(terminal_apc): kitty graphics protocol error: error.InvalidFormat\n"},
      {{"25a1;q;xy"}, "glyph q;xy", ""},
      {{"25a1;q;xyz"}, "none", "warning(terminal_apc): glyph protocol error: error.OutOfMemory\n"},
      {{"25a1;q;xy", "\x01z", "more"}, "none", "warning(terminal_apc): glyph protocol error: error.OutOfMemory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pieces.front()));
    ::testing::internal::CaptureStderr();
    Apc apc;
    // The kitty limit counts the payload after ";", so "AAAA" fits and a fifth character fails.
    // The glyph limit counts the body after "25a1;", so "q;xy" fits and "q;xyz" does not.
    apc.handler.kitty_max_bytes = 4;
    apc.handler.glyph_max_bytes = 4;
    apc.run(c.pieces);
    EXPECT_EQ(apc.kind().substr(0, c.kind.size()), c.kind);
    // The whole log is compared, so pieces arriving after the failure must not add a second
    // warning.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
  }
}

TEST_F(ApcHandlerLog, AllocationFailuresDropTheString) {
  for (std::string_view body : {"G;AAAA", "25a1;q;cp=e000"}) {
    SCOPED_TRACE(body);
    ::testing::internal::CaptureStderr();
    Apc apc;
    // Index 0 makes the first allocation fail.
    apc.allocator.fail_index = 0;
    apc.run({body});
    EXPECT_EQ(apc.kind(), "none");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("error.OutOfMemory"), std::string::npos);
  }
  // Pass-through only cuts.
  Apc other;
  other.handler.passthrough_max_bytes = 64;
  other.allocator.fail_index = 0;
  other.run({"abc"});
  // Nothing could be stored, yet a command still comes out: the two spaces surround the empty
  // data.
  EXPECT_EQ(other.kind(), "other  (truncated)");
}

TEST(ApcHandler, ANewStringFreesAnOpenOne) {
  Apc apc;
  apc_handler_start(apc.handler);
  // The glyph string is left unfinished with its buffer allocated. The start inside `run` has to
  // free it, or the check in the destructor fails.
  apc_handler_put_slice(apc.handler, apc.allocator.allocator(), bytes_of("25a1;r;cp=e000;AAAA"));
  EXPECT_GT(apc.allocator.live_bytes, 0u);
  apc.run({"Ga=q;AAAA"});
  EXPECT_EQ(apc.kind(), "kitty");
}

TEST(LimitedAllocator, RefusesRequestsAboveItsLimit) {
  FailingAllocator parent;
  LimitedAllocator limited{.parent = parent.allocator(), .limit = 100};
  Allocator allocator = limited.allocator();
  void* block = allocator.alloc(100, 1);
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(limited.exceeded);
  // A refused realloc leaves the old block valid at its old size, which is why it is freed with
  // 100 below.
  EXPECT_EQ(allocator.realloc(block, 100, 1, 101), nullptr);
  EXPECT_TRUE(limited.exceeded);
  // Cleared by hand so that the next check shows that a refused alloc sets the flag too.
  limited.exceeded = false;
  EXPECT_EQ(allocator.alloc(101, 1), nullptr);
  EXPECT_TRUE(limited.exceeded);
  void* second = allocator.alloc(100, 1);  // per request, not in total
  ASSERT_NE(second, nullptr);
  allocator.free(block, 100, 1);
  allocator.free(second, 100, 1);
  EXPECT_EQ(parent.live_bytes, 0u);
}

// Through the terminal's stream.
struct StreamApc : StreamTerminalLogTest {
  StreamTerminalTest st{10, 2, true};
  std::vector<std::string> unclaimed;

  // The harness keeps its userdata for itself, so the callback finds the
  // test's list here.
  static inline std::vector<std::string>* current = nullptr;

  StreamApc() {
    current = &unclaimed;
    st.handler().unclaimed_string = [](StreamTerminalHandler&, const UnclaimedString& s) {
      current->push_back(std::string(reinterpret_cast<const char*>(s.data.data()), s.data.size()) +
                         (s.flag ? " (truncated)" : "") + " " + std::to_string(s.source));
    };
  }
  ~StreamApc() override { current = nullptr; }
};

TEST_F(StreamApc, RepliesWhateverTheSplit) {
  const std::string input = "ab\x1b_25a1;s\x1b\\cd\x1b_25a1;q;cp=e000\x9c";
  const std::string expected = "\x1b_25a1;s;fmt=glyf\x1b\\\x1b_25a1;q;cp=e000;status=\x1b\\";
  st.feed(input);
  EXPECT_EQ(st.written, expected);
  EXPECT_EQ(st.text()[0], "abcd");
  for (size_t split = 1; split < input.size(); ++split) {
    StreamTerminalTest split_st(10, 2, true);
    split_st.feed(input.substr(0, split));
    split_st.feed(input.substr(split));
    EXPECT_EQ(split_st.written, expected) << split;
  }
  StreamTerminalTest bytewise(10, 2, true);
  bytewise.feed_bytewise(input);
  EXPECT_EQ(bytewise.written, expected);
}

TEST_F(StreamApc, CancelledStringsRunNothing) {
  // Pass-through is on so that "hello" would reach the host if CAN (0x18) did not cancel it. SUB
  // (0x1a) cancels as well.
  st.handler().apc.passthrough_max_bytes = 16;
  st.feed("\x1b_25a1;s\x18\x1b_25a1;s\x1a\x1b_hello\x18");
  EXPECT_EQ(st.written, "");
  EXPECT_TRUE(unclaimed.empty());
  st.feed("\x1b_25a1;r;cp=e000;AAAAAAAAAAAAAA==\x18");
  EXPECT_EQ(st.terminal().glyphs.count, 0u);
}

TEST_F(StreamApc, UnclaimedStringsReachTheHostOnlyWithPassThrough) {
  st.feed("\x1b_hello\x1b\\");
  EXPECT_TRUE(unclaimed.empty());
  st.handler().apc.passthrough_max_bytes = 5;
  st.feed("\x1b_abcdefgh\x1b\\\x1b_25a1x\x1b\\\x1b_25A1;s\x1b\\");
  // Five bytes are kept of each: "25a1x" fits exactly, while "25A1;s" loses its "s". The final
  // number is the string's source.
  EXPECT_EQ(unclaimed, (std::vector<std::string>{"abcde (truncated) 0", "25a1x 0", "25A1; (truncated) 0"}));
  EXPECT_EQ(st.written, "");
}

TEST_F(StreamApc, KittyCommandsReplyAndRepliesAreBounded) {
  st.feed("\x1b_Ga=q,i=31,s=1,v=1,f=24;AAAA\x1b\\");
  EXPECT_EQ(st.written, "\x1b_Gi=31;OK\x1b\\");
  st.written.clear();
  stream_terminal_kitty_response(st.handler(), KittyGraphicsResponse{.message = "OK", .image_id = 5});
  EXPECT_EQ(st.written, "\x1b_Gi=5;OK\x1b\\");
  st.written.clear();
  stream_terminal_kitty_response(st.handler(), KittyGraphicsResponse{.message = "OK"});
  EXPECT_EQ(st.written, "");
  // The frame takes 9 bytes, so 1014 message bytes give the longest accepted reply, 1023. One more
  // and nothing is written, not a shortened reply.
  const std::string fits(1023 - std::string_view("\x1b_Gi=5;\x1b\\").size(), 'x');
  stream_terminal_kitty_response(st.handler(), KittyGraphicsResponse{.message = fits, .image_id = 5});
  EXPECT_EQ(st.written.size(), 1023u);
  st.written.clear();
  const std::string too_long = fits + "x";
  stream_terminal_kitty_response(st.handler(), KittyGraphicsResponse{.message = too_long, .image_id = 5});
  EXPECT_EQ(st.written, "");
}

TEST_F(StreamApc, DeinitFreesAnOpenString) {
  StreamTerminalTest open(10, 2);
  open.feed("\x1b_25a1;r;cp=e000;AAAA");
  // The ESC here ends the unfinished glyph string and opens a kitty one, which is still open when
  // the terminal is destroyed.
  open.feed("\x1b_Ga=T;AAAA");
  EXPECT_EQ(open.handler().apc.state, ApcState::kitty);
  // The terminal's destructor checks that nothing is left.
}

}  // namespace apc_handler_test
}  // namespace plinket::terminal
