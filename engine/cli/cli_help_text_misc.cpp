/*
 * Holds the second half of the help texts as compile-time constants and picks one by action. In
 * the code here it is reached through cli_help_text, which forwards exactly the eight actions that
 * the switch below knows. Like its counterpart it keeps no state and returns views of string
 * literals, which stay valid for the whole run.
 */
#include "engine/cli/cli_help_text_misc.h"

namespace plinket::cli {

namespace {

// The first sentence speaks of sending reports and the last paragraph takes that back. When
// viewing or sending is added, the last paragraph has to go and a list of flags may be needed.
constexpr std::string_view kCrashReport =
    "The `crash-report` command is used to inspect and send crash reports.\n"
    "\n"
    "When executed without any arguments, this will list existing crash reports.\n"
    "\n"
    "This command currently only supports listing crash reports. Viewing\n"
    "and sending crash reports is unimplemented and will be added in the future.\n";

// The minimum size is plain prose, not built from a constant, so it must be edited by hand if the
// animation's size changes. Both bounds are inclusive: 100 by 41 is enough, 99 by 41 is not.
constexpr std::string_view kBoo =
    "The `boo` command is used to display the animation from the Plinket website in the terminal\n"
    "\n"
    "It needs a terminal of at least 100 columns and 41 rows. Press `q`, `Escape` or\n"
    "`Ctrl+C` to quit.\n";

// The place of "-e" matters: in "+new-window -e top --title=x" the title belongs to the command to
// run, not to the window, since everything after "-e" is taken. Flags meant for the window go
// before it.
constexpr std::string_view kNewWindow =
    "The `new-window` command uses platform IPC to open a new window in a running\n"
    "Plinket instance: the default instance, or the one configured with `--class`.\n"
    "\n"
    "The arguments after `+new-window` are sent to the running instance; it\n"
    "honours `--working-directory`, `--command` and `--title` and refuses any\n"
    "other. `-e` makes every argument after it the command to run.\n"
    "\n"
    "A relative working directory, or one beginning with `~/`, is made absolute\n"
    "before it is sent. Without `--working-directory` the current directory is sent.\n"
    "\n"
    "The instance is reached on the session bus; when none runs, the command\n"
    "says so and fails.\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--class=<class>`: the class of the instance to open the window in.\n"
    "\n"
    "  * `--command`: the command to run in the new window.\n"
    "\n"
    "  * `--working-directory=<directory>`: where the command starts; `home` and\n"
    "    `inherit` are passed on as they are.\n"
    "\n"
    "  * `--title`: the title of the new window.\n"
    "\n"
    "  * `-e`: the rest of the arguments are the command to run.\n"
    "\n"
    "Available since: 1.4.1\n";

// Most paragraphs repeat kNewWindow with "tab" for "window", so a change to the common flags or to
// the directory rules belongs in both. The extra flag is "--surface-id", where 0 means the same as
// no value and so cannot name a particular terminal.
constexpr std::string_view kNewTab =
    "The `new-tab` command uses platform IPC to open a new tab in a running\n"
    "Plinket instance: the default instance, or the one configured with `--class`.\n"
    "\n"
    "The arguments after `+new-tab` are sent to the running instance; it\n"
    "honours `--working-directory`, `--command` and `--title` and refuses any\n"
    "other. `-e` makes every argument after it the command to run.\n"
    "\n"
    "A relative working directory, or one beginning with `~/`, is made absolute\n"
    "before it is sent. Without `--working-directory` the current directory is sent.\n"
    "\n"
    "The instance is reached on the session bus; when none runs, the command\n"
    "says so and fails.\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--class=<class>`: the class of the instance to open the tab in.\n"
    "\n"
    "  * `--surface-id=<surface id>`: the terminal whose window receives the tab;\n"
    "    0 or no value means the focused one.\n"
    "\n"
    "  * `--command`: the command to run in the new tab.\n"
    "\n"
    "  * `--working-directory=<directory>`: where the command starts; `home` and\n"
    "    `inherit` are passed on as they are.\n"
    "\n"
    "  * `--title`: the title of the new tab.\n"
    "\n"
    "  * `-e`: the rest of the arguments are the command to run.\n"
    "\n"
    "Available since: 1.4.1\n";

// Lists only "--class", the choice of instance. The flags for command, directory and title in the
// two texts above have no place here, as this action shows or hides a terminal and describes no
// new one.
constexpr std::string_view kToggleQuickTerminal =
    "The `toggle-quick-terminal` command uses platform IPC to show or hide the\n"
    "quick terminal of a running Plinket instance: the default instance, or the\n"
    "one configured with `--class`.\n"
    "\n"
    "Only supported with the GTK application runtime (D-Bus activation).\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--class=<class>`: the class of the instance.\n"
    "\n"
    "Available since: 1.4.1\n";

// The second example shows the split of arguments: "--terminfo=false" before the "--" is for the
// wrapper, while "-p 2222 example.com" after it goes to ssh. In the third, the host and "uptime"
// are unknown to the wrapper and are handed on without a separator.
constexpr std::string_view kSsh =
    "The `ssh` command wraps your ssh client so that remote hosts get Plinket's\n"
    "terminal integration. Arguments it does not know are handed to ssh\n"
    "unchanged; `--` may separate its own flags from them.\n"
    "\n"
    "Two set-ups, both on by default:\n"
    "\n"
    "  * Environment: COLORTERM, TERM_PROGRAM and TERM_PROGRAM_VERSION are\n"
    "    forwarded with SendEnv (the server must accept them).\n"
    "\n"
    "  * Terminfo: on the first connection to a host the xterm-plinket terminfo\n"
    "    entry is compiled there with tic, and the success is recorded in a\n"
    "    cache (see `+ssh-cache`).\n"
    "\n"
    "TERM for the remote login is xterm-plinket when the entry is installed or\n"
    "cached, and xterm-256color otherwise.\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--forward-env=<bool>`: forward the environment variables above.\n"
    "\n"
    "  * `--terminfo=<bool>`: install the terminfo entry when needed.\n"
    "\n"
    "  * `--cache=<bool>`: consult and update the terminfo install cache.\n"
    "\n"
    "  * `--ssh=<path>`: the ssh program. Default: the first `ssh` on PATH.\n"
    "\n"
    "  * `--verbose`: print +ssh status lines to stderr.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  plinket +ssh user@example.com\n"
    "  plinket +ssh --terminfo=false -- -p 2222 example.com\n"
    "  plinket +ssh --verbose example.com uptime\n"
    "\n"
    "Available since: 1.4.1\n";

constexpr std::string_view kSshCache =
    "The `ssh-cache` command manages the cache of hosts that `+ssh` has installed\n"
    "the xterm-plinket terminfo entry on.\n"
    "\n"
    "Entries are destinations with the time they were recorded. A destination is\n"
    "a host name, or a user name, `@` and a host name, with a `:port` suffix when\n"
    "the port is not 22.\n"
    "\n"
    "With no arguments every entry is listed. A destination given alone queries\n"
    "the cache: a bare host matches every user and port of that host. A query\n"
    "without a match ends with exit status 1.\n"
    "\n"
    "At most one of the flags below may be given, and not with a destination.\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--clear`: delete the whole cache.\n"
    "\n"
    "  * `--add=<destination>`: record the destination as installed now.\n"
    "\n"
    "  * `--remove=<destination>`: remove the destination's entry.\n"
    "\n"
    "  * `--prune=<duration>`: remove entries older than the duration, such as\n"
    "    `30d`; units are s, m, h, d, w and y.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  plinket +ssh-cache\n"
    "  plinket +ssh-cache example.com\n"
    "  plinket +ssh-cache --add=user@example.com:2222\n"
    "  plinket +ssh-cache --prune=90d\n";

// The four "--cp" examples are one codepoint in four bases: 0x41 is 4*16+1, 0o101 is 64+1 and
// 0b1000001 is 64+1, all 65. Change one and the other three must follow.
constexpr std::string_view kShowFace =
    "The `show-face` command shows what font face Plinket will use to render a\n"
    "specific codepoint. Note that this command does not take into consideration\n"
    "grapheme clustering or any other Unicode features that might modify the\n"
    "presentation of a codepoint, so this may show a different font face than\n"
    "Plinket uses to render a codepoint in a terminal session.\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--cp`: Find the face for a single codepoint. The codepoint may be specified\n"
    "    in decimal (`--cp=65`), hexadecimal (`--cp=0x41`), octal (`--cp=0o101`), or\n"
    "    binary (`--cp=0b1000001`).\n"
    "\n"
    "  * `--string`: Find the face for all of the codepoints in a string. The\n"
    "    string must be a valid UTF-8 sequence.\n"
    "\n"
    "  * `--style`: Search for a specific style. Valid options are `regular`, `bold`,\n"
    "    `italic`, and `bold_italic`.\n"
    "\n"
    "  * `--presentation`: If set, force searching for a specific presentation\n"
    "    style. Valid options are `text` and `emoji`. If unset, the presentation\n"
    "    style of a codepoint will be inferred from the Unicode standard.\n";

}  // namespace

// Knows only its own texts and never calls back into cli_help_text: asked for version, it returns
// an empty view, not the version text. Callers that may hold any action should go through
// cli_help_text.
std::string_view cli_misc_help_text(CliAction action) {
  switch (action) {
    case CliAction::crash_report: return kCrashReport;
    case CliAction::boo: return kBoo;
    case CliAction::new_window: return kNewWindow;
    case CliAction::new_tab: return kNewTab;
    case CliAction::toggle_quick_terminal: return kToggleQuickTerminal;
    case CliAction::ssh: return kSsh;
    case CliAction::ssh_cache: return kSshCache;
    case CliAction::show_face: return kShowFace;
    default: return {};
  }
}

}  // namespace plinket::cli
