/*
 * Turns a finished APC string into a command, runs it by kind and sends the encoded reply.
 * stream_terminal_apc_end parses the collected string and picks a runner: kitty graphics and glyph
 * commands execute against the terminal and may answer, while other strings go to the
 * unclaimed-string callback. Replies are built in a stack buffer and reach reply_send only when a
 * write callback is set and encoding succeeds.
 */
#include "engine/terminal/apc/stream_terminal_apc.h"

#include <array>

#include "engine/terminal/apc/apc_handler.h"
#include "engine/terminal/kitty/kitty_graphics_exec.h"
#include "engine/terminal/reply_writer.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

constexpr size_t kReplyBuffer = 1024;

void run_kitty(StreamTerminalHandler& handler, const Allocator& allocator, const KittyGraphicsCommand& command) {
  // Built on the first call and shared by later ones.
  static const KittyFileIo io = kitty_file_io_system();
  std::optional<KittyGraphicsResponse> response = kitty_gfx_execute(*handler.terminal, io, allocator, command);
  if (response) stream_terminal_kitty_response(handler, *response);
}

void run_glyph(StreamTerminalHandler& handler, const Allocator& allocator, const GlyphProtocolCommand& command) {
  GlyphProtocolReply reply = glyph_protocol_execute(*handler.terminal, allocator, command);
  if (reply.present) stream_terminal_glyph_reply(handler, reply);
}

void pass_on(StreamTerminalHandler& handler, const ApcOtherCommand& command) {
  if (handler.unclaimed_string == nullptr) return;
  handler.unclaimed_string(handler, UnclaimedString{.data = byte_list_bytes(command.data),
                                                    .flag = command.truncated,
                                                    .source = 0});
}

}  // namespace

void stream_terminal_kitty_response(StreamTerminalHandler& handler, const KittyGraphicsResponse& response) {
  // When run_kitty calls this, the command has already executed, so a missing callback drops just
  // the reply.
  if (handler.callbacks.write == nullptr) return;
  std::array<uint8_t, kReplyBuffer> buffer;
  ReplyWriter writer(buffer);
  if (!kitty_gfx_encode_response(response, writer)) return;
  if (writer.length < 3) return;
  reply_send(handler, writer);
}

void stream_terminal_glyph_reply(StreamTerminalHandler& handler, const GlyphProtocolReply& reply) {
  if (handler.callbacks.write == nullptr) return;
  std::array<uint8_t, kReplyBuffer> buffer;
  ReplyWriter writer(buffer);
  if (!glyph_protocol_encode_reply(reply, writer)) return;
  reply_send(handler, writer);
}

void stream_terminal_apc_end(StreamTerminalHandler& handler, bool terminated) {
  std::optional<ApcCommand> command = apc_parse_command(handler.apc);
  if (!command) return;
  const Allocator& allocator = handler.terminal->active->allocator;
  if (terminated) {
    // The command holds one alternative, so at most one of these three tests matches.
    if (const auto* kitty = std::get_if<KittyGraphicsCommand>(&*command)) run_kitty(handler, allocator, *kitty);
    if (const auto* glyph = std::get_if<GlyphProtocolCommand>(&*command)) run_glyph(handler, allocator, *glyph);
    if (const auto* other = std::get_if<ApcOtherCommand>(&*command)) pass_on(handler, *other);
  }
  // Stays outside the branch so that a cancelled command is released too, and after it because the
  // runners work on references into the command.
  apc_command_deinit(*command, allocator);
}

}  // namespace plinket::terminal
