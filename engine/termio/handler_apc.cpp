#include "engine/termio/handler_apc.h"

#include <variant>

#include "engine/terminal/apc/apc_handler.h"
#include "engine/terminal/apc/stream_terminal_apc.h"
#include "engine/terminal/kitty/kitty_graphics_exec.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/pty.h"

namespace plinket::termio {

namespace {

// Actions without a transmission leave its medium direct.
bool names_local_medium(const terminal::KittyGraphicsCommand& command) {
  return command.transmission.medium != terminal::KittyMedium::direct;
}

}  // namespace

void handler_apc_end(TermioStreamHandler& handler, bool terminated) {
  terminal::StreamTerminalHandler& shared = handler.shared;
  std::optional<terminal::ApcCommand> command = terminal::apc_parse_command(shared.apc);
  if (!command) return;
  // Images and glyphs live as long as the terminal, so they take its allocator.
  const Allocator& allocator = handler.terminal->active->allocator;
  if (terminated) {
    if (const auto* kitty = std::get_if<terminal::KittyGraphicsCommand>(&*command)) {
      static const terminal::KittyFileIo io = terminal::kitty_file_io_system();
      // A file or shared-memory name from a program on another computer
      // could only name one of this computer's, to be read or removed.
      terminal::KittyLoadingLimits& limits = handler.terminal->active->images.loading_limits;
      const terminal::KittyLoadingLimits accepted = limits;
      if (names_local_medium(*kitty) && pty_foreground_runs_remote_client(handler.pty_master)) limits = {};
      auto response = terminal::kitty_gfx_execute(*handler.terminal, io, allocator, *kitty);
      limits = accepted;
      // The shared encoder drops a response without image id and number.
      if (response) terminal::stream_terminal_kitty_response(shared, *response);
    }
    if (const auto* glyph = std::get_if<terminal::GlyphProtocolCommand>(&*command)) {
      terminal::GlyphProtocolReply reply =
          terminal::glyph_protocol_execute(*handler.terminal, allocator, *glyph);
      using K = terminal::GlyphProtocolKind;
      if ((glyph->kind == K::register_ || glyph->kind == K::clear) && handler.renderer_wakeup != nullptr) {
        if (Result<void> woken = async_notify(handler.renderer_wakeup); !woken) {
          log_io_handler_action_error(terminal::StreamActionTag::apc_end, woken.error());
        }
      }
      if (reply.present) terminal::stream_terminal_glyph_reply(shared, reply);
    }
  }
  terminal::apc_command_deinit(*command, allocator);
}

}  // namespace plinket::termio
