// The +list-themes action: options, the gathering and sorting of the theme
// files, the plain list, and the set-up and teardown around the browser.
#include <unistd.h>

#include <array>
#include <string>

#include "engine/base/fd_writer.h"
#include "engine/base/global_state.h"
#include "engine/base/parse_bool.h"
#include "engine/cli/cli_args.h"
#include "engine/cli/cli_failure.h"
#include "engine/cli/cli_list_themes.h"
#include "engine/cli/theme_filter.h"
#include "engine/configuration/record/config.h"

namespace plinket::cli {

namespace {

constexpr std::string_view kNoResources =
    "Could not find the Plinket resources directory. Please ensure that Plinket is installed correctly.\n";
constexpr std::string_view kNoThemes =
    "No themes found, check to make sure that the themes were installed correctly.\n";

// An option without "=" counts as true, one with nothing after it as false: "--plain" is true,
// "--plain=" is false, and other texts go to parse_bool.
Result<bool> boolean_value(std::optional<std::string_view> value) {
  if (!value) return true;
  if (value->empty()) return false;
  return parse_bool(*value);
}

// Unlike a boolean, the colour needs its "=": "--color" alone is ValueRequired, while "--color="
// means all. The words are matched exactly, in lower case.
Result<ThemeColorFilter> color_value(std::optional<std::string_view> value) {
  if (!value) return fail(Error::ValueRequired);
  if (value->empty() || *value == "all") return ThemeColorFilter::all;
  if (*value == "dark") return ThemeColorFilter::dark;
  if (*value == "light") return ThemeColorFilter::light;
  return fail(Error::InvalidValue);
}

// Gives "name (location)" or, with the path asked for, "name (location) path", where the closing
// parenthesis brings its own blank.
Result<void> write_entry(ByteWriter& out, const ThemeListEntry& entry, bool path) {
  if (auto r = byte_writer_write_text(out, entry.name); !r) return r;
  if (auto r = byte_writer_write_text(out, " ("); !r) return r;
  if (auto r = byte_writer_write_text(out, theme_location_word(entry.location)); !r) return r;
  if (auto r = byte_writer_write_text(out, path ? ") " : ")"); !r) return r;
  if (path) {
    if (auto r = byte_writer_write_text(out, entry.path); !r) return r;
  }
  return byte_writer_write_byte(out, '\n');
}

// Every theme onto one record made once: only the background is read.
Result<void> plain_list(const CliContext& context, const ThemeList& list, const ListThemesOptions& options,
                        ByteWriter& out) {
  auto config = config::config_default(context.allocator);
  if (!config) return fail(config.error());
  Result<void> result;
  for (const ThemeListEntry& entry : list.entries.span()) {
    // Each theme is loaded whatever the filter, so an unreadable file ends the list even with all
    // colours asked for. The entries before it are already in out and are flushed by the command.
    result = theme_load_colors(*config, context.allocator, entry.path);
    if (!result) {
      cli_failure_note("the theme file \"" + std::string(entry.path) + "\" cannot be read");
      break;
    }
    if (!theme_color_filter_passes(options.color, config->background)) continue;
    result = write_entry(out, entry, options.path);
    if (!result) break;
  }
  config::config_deinit(*config);
  return result;
}

Result<void> run_browser(ThemeBrowser& browser) {
  // Fills the filtered list, which the browser's selection indexes, before the first key can
  // arrive.
  if (auto r = theme_filter_update(browser); !r) return r;
  return cli_list_themes(browser);
}

// The browser borrows list's entries, and the terminal is opened over the local buffer, so both
// must last until the teardown is over. Once the terminal is open, errors do not return early:
// result is kept while the closing steps run.
Result<void> browse(const CliContext& context, const ThemeList& list, ThemeColorFilter color) {
  ThemeBrowser* browser = context.allocator.create<ThemeBrowser>();
  if (browser == nullptr) return fail(Error::OutOfMemory);
  IoContext& io = context.io != nullptr ? *context.io : global_state().io_context;
  std::array<uint8_t, 4096> buffer;
  auto tty = tui::tty_open(io, buffer);
  if (!tty) {
    // The teardown further down is not reached from here, so the record is destroyed now.
    context.allocator.destroy(browser);
    // Standard output is a terminal, but not one the browser can read keys from.
    cli_failure_note(
        tty.error() == Error::NoDevice
            ? "+list-themes browses in the terminal it runs in, and this process has no controlling "
              "terminal; +list-themes --plain lists the themes"
            : "+list-themes browses in the terminal it runs in, and /dev/tty cannot be used as one; "
              "+list-themes --plain lists the themes");
    return fail(tty.error());
  }
  browser->tty = *tty;
  browser->tui.env = context.environment;
  browser->allocator = context.allocator;
  browser->themes = list.entries.span();
  browser->color_filter = color;
  browser->frame_arena.parent = context.allocator;
  browser->search.input.allocator = context.allocator;
  Result<void> result = run_browser(*browser);
  // Order matters: the reset writes through the terminal's writer, so it comes before tty_deinit,
  // and the record holding both goes last.
  theme_browser_free(*browser);
  (void)tui::tui_reset_state(browser->tui, tui::TuiResetOptions{context.allocator, true}, browser->tty.writer);
  tui::tty_deinit(browser->tty);
  context.allocator.destroy(browser);
  return result;
}

Result<uint8_t> list_themes(const CliContext& context, const ListThemesOptions& options, ByteWriter& out,
                            ByteWriter& err) {
  // Not an error: the user's folder may still have themes, so gathering goes on after the message.
  if (!global_state().resources_dir) {
    if (auto r = byte_writer_write_text(err, kNoResources); !r) return fail(r.error());
  }
  ThemeList list;
  list.arena.parent = context.allocator;
  Result<uint8_t> status = 0;
  // The branches set status rather than return, so that theme_list_deinit runs after each of them.
  // Finding no theme is status 1, not an error.
  if (auto gathered = theme_list_gather(list, context.err_fd); !gathered) {
    status = fail(gathered.error());
  } else if (list.entries.count == 0) {
    if (auto r = byte_writer_write_text(err, kNoThemes); !r) status = fail(r.error());
    else status = 1;
  } else if (options.plain || isatty(context.out_fd) != 1) {
    if (auto r = plain_list(context, list, options, out); !r) status = fail(r.error());
  } else if (auto r = browse(context, list, options.color); !r) {
    status = fail(r.error());
  }
  theme_list_deinit(list);
  return status;
}

}  // namespace

// Reads the arguments left to right and stops at the first bad one or the first request for help.
// A repeated option takes its last value.
Result<ListThemesOptions> list_themes_options_parse(std::span<const char* const> arguments) {
  ListThemesOptions options;
  CliArgIterator iterator{arguments};
  while (auto argument = cli_arg_iterator_next(iterator)) {
    if (*argument == "--help" || *argument == "-h") return fail(Error::ActionHelpRequested);
    // A size below 3 rules out a bare "--", which has no key.
    if (argument->size() < 3 || !argument->starts_with("--")) {
      return fail(cli_refuse_argument(Error::InvalidField, *argument));
    }
    std::string_view key = argument->substr(2);
    std::optional<std::string_view> value;
    // Splits at the first "=": "--color=dark" gives key "color" and value "dark". The value is cut
    // before key is shortened, since both come from key. Without "=" the value stays unset, which
    // the value parsers tell apart from an empty one.
    if (const size_t equals = key.find('='); equals != std::string_view::npos) {
      value = key.substr(equals + 1);
      key = key.substr(0, equals);
    }
    if (key == "plain" || key == "path") {
      auto parsed = boolean_value(value);
      if (!parsed) return fail(cli_refuse_argument(parsed.error(), *argument, "true or false"));
      (key == "plain" ? options.plain : options.path) = *parsed;
    } else if (key == "color") {
      auto parsed = color_value(value);
      if (!parsed) return fail(cli_refuse_argument(parsed.error(), *argument, "all, dark or light"));
      options.color = *parsed;
    } else {
      return fail(cli_refuse_argument(Error::InvalidField, *argument));
    }
  }
  return options;
}

CliResult cli_list_themes_command(const CliContext& context) {
  auto options = list_themes_options_parse(context.arguments);
  if (!options) return fail(options.error());
  std::array<uint8_t, 4096> out_buffer;
  std::array<uint8_t, 4096> err_buffer;
  ByteWriter out = fd_writer(context.out_fd, out_buffer);
  ByteWriter err = fd_writer(context.err_fd, err_buffer);
  Result<uint8_t> status = list_themes(context, *options, out, err);
  // Both streams are flushed on every path, so what was listed stays listed.
  const Result<void> out_flushed = byte_writer_flush(out);
  (void)byte_writer_flush(err);
  // An error of the listing itself comes before a failed flush of standard output; the flush error
  // replaces a status of 0 or 1.
  if (status && !out_flushed) return fail(out_flushed.error());
  return status;
}

}  // namespace plinket::cli
