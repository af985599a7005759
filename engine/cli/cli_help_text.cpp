/*
 * Maps an action to its help text. The texts are compile-time constants in an unnamed namespace,
 * and the way to them is cli_help_text, a switch that returns a view of one of them. Actions whose
 * texts live in the companion source are named in the same switch and passed on to
 * cli_misc_help_text, so a caller needs just the one function. Nothing is allocated or formatted
 * and no state is kept, so calls may come in any order.
 */
#include "engine/cli/cli_help_text.h"
#include "engine/cli/cli_help_text_misc.h"

namespace plinket::cli {

namespace {

// Adjacent literals join into one string, so each source line carries its own line feed, and an
// empty line of output is a literal holding just that. Leaving one out runs two lines together,
// and the last one keeps the promise that a text ends with a line feed.
constexpr std::string_view kVersion =
    "The `version` command is used to display information about Plinket. Recognized as\n"
    "either `+version` or `--version`.\n";

// No "Flags:" section, since the option table in cli_help holds nothing but the help option
// itself.
constexpr std::string_view kHelp =
    "The `help` command shows general help about Plinket. Recognized as either\n"
    "`-h`, `--help`, or like other actions `+help`.\n"
    "\n"
    "You can also specify `--help` or `-h` along with any action such as\n"
    "`+list-themes` to see help for a specific action.\n";

// The bold, italic and style entries promise priority, not exclusion. If the search ever became a
// strict filter, all three paragraphs would have to change with it.
constexpr std::string_view kListFonts =
    "The `list-fonts` command is used to list all the available fonts for\n"
    "Plinket. This uses the exact same font discovery mechanism Plinket uses to\n"
    "find fonts to use.\n"
    "\n"
    "When executed with no arguments, this will list all available fonts, sorted\n"
    "by family name, then font name. If a family name is given with `--family`,\n"
    "the sorting will be disabled and the results instead will be shown in the\n"
    "same priority order Plinket would use to pick a font.\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--bold`: Filter results to specific bold styles. It is not guaranteed\n"
    "    that only those styles are returned. They are only prioritized.\n"
    "\n"
    "  * `--italic`: Filter results to specific italic styles. It is not guaranteed\n"
    "    that only those styles are returned. They are only prioritized.\n"
    "\n"
    "  * `--style`: Filter results based on the style string advertised by a font.\n"
    "    It is not guaranteed that only those styles are returned. They are only\n"
    "    prioritized.\n"
    "\n"
    "  * `--family`: Filter results to a specific font family. The family handling\n"
    "    is identical to the `font-family` set of Plinket configuration values, so\n"
    "    this can be used to debug why your desired font may not be loading.\n";

// Two flags interact: the docs appear in plain output only, and plain is the default off a tty. By
// this text, "+list-keybinds --docs" piped into another program shows the docs without "--plain",
// while on a tty both flags are needed.
constexpr std::string_view kListKeybinds =
    "The `list-keybinds` command is used to list all the available keybinds for\n"
    "Plinket.\n"
    "\n"
    "When executed without any arguments this will list the current keybinds\n"
    "loaded by the config file. If no config file is found or there aren't any\n"
    "changes to the keybinds it will print out the default ones configured for\n"
    "Plinket\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--default`: will print out all the default keybinds\n"
    "\n"
    "  * `--docs`: will print out the documentation of each keybind's action\n"
    "    above it. Only the plain output has it.\n"
    "\n"
    "  * `--plain`: will disable formatting and make the output more\n"
    "    friendly for Unix tooling. This is default when not printing to a tty.\n";

// The single flag matches the single entry in the option table of cli_list_actions_command, so a
// flag added there needs a paragraph here. The keybind actions meant here are the ones that
// command walks, not the CliAction values.
constexpr std::string_view kListActions =
    "The `list-actions` command is used to list all the available keybind\n"
    "actions for Plinket. These are distinct from the CLI Actions which can\n"
    "be listed via `+help`\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--docs`: will print out the documentation for each action.\n";

// The "--plain" paragraph is word for word the one in kListKeybinds, so a change of wording
// belongs in both.
constexpr std::string_view kListColors =
    "The `list-colors` command is used to list all the named RGB colors in\n"
    "Plinket.\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--plain`: will disable formatting and make the output more\n"
    "    friendly for Unix tooling. This is default when not printing to a tty.\n";

// The command line "plinket +show-config --default --docs" also stands in the general usage in
// cli_help.cpp, so renaming either flag touches both texts. Empty output is a normal result by
// this text: with no flags, only options that differ from the defaults are shown.
constexpr std::string_view kShowConfig =
    "The `show-config` command shows the current configuration in a valid Plinket\n"
    "configuration file format.\n"
    "\n"
    "When executed without any arguments this will output the current\n"
    "configuration that is different from the default configuration. If you're\n"
    "using the default configuration this will output nothing.\n"
    "\n"
    "If you are a new user and want to see all available options with\n"
    "documentation, run `plinket +show-config --default --docs`.\n"
    "\n"
    "The output is not in any specific order, but the order should be consistent\n"
    "between runs. The output is not guaranteed to be exactly match the input\n"
    "configuration files, but it will result in the same behavior. Comments,\n"
    "whitespace, and other formatting is not preserved from user configuration\n"
    "files.\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--default`: Show the default configuration instead of loading\n"
    "    the user configuration.\n"
    "\n"
    "  * `--changes-only`: Only show the options that have been changed\n"
    "    from the default. This has no effect if `--default` is specified.\n"
    "\n"
    "  * `--docs`: Print the documentation above each option as a comment,\n"
    "    This is very noisy but is very useful to learn about available\n"
    "    options, especially paired with `--default`.\n"
    "\n"
    "  * `--no-pager`: Disable automatic paging of output.\n";

// Lists just the flag of its own. That the action also takes every configuration key as an option
// is said once, in the general usage, for the three actions that do so.
constexpr std::string_view kValidateConfig =
    "The `validate-config` command is used to validate a Plinket config file.\n"
    "\n"
    "When executed without any arguments, this will load the config from the default\n"
    "location.\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--config-file`: can be passed to validate a specific target config file in\n"
    "    a non-default location\n";

// The directories are named in search order, the user's before the installed one. The installed
// path depends on the platform and on which program was installed, so a change to the install
// layout has to be repeated here by hand. The wide indent under "--color" is part of the string
// and is printed as it stands.
constexpr std::string_view kListThemes =
    "The `list-themes` command is used to preview or list all the available\n"
    "themes for Plinket.\n"
    "\n"
    "If this command is run from a TTY, a TUI preview of the themes will be\n"
    "shown. While in the preview, `F1` will bring up a help screen and `ESC` will\n"
    "exit the preview. Other keys that can be used to navigate the preview are\n"
    "listed in the help screen.\n"
    "\n"
    "If this command is not run from a TTY, or the output is piped to another\n"
    "command, a plain list of theme names will be printed to the screen. A plain\n"
    "list can be forced using the `--plain` CLI flag.\n"
    "\n"
    "Two different directories will be searched for themes.\n"
    "\n"
    "The first directory is the `themes` subdirectory of your Plinket\n"
    "configuration directory. This is `$XDG_CONFIG_HOME/plinket/themes` or\n"
    "`~/.config/plinket/themes`.\n"
    "\n"
    "The second directory is the `themes` subdirectory of the Plinket resources\n"
    "directory. Plinket ships with a multitude of themes that will be installed\n"
    "into this directory. On macOS, this directory is the\n"
    "`Plinket.app/Contents/Resources/plinket/themes`. On Linux, this directory\n"
    "is the `share/plinket/themes` (wherever you installed the Plinket \"share\"\n"
    "directory), or `share/orvane/plinket/themes` where Orvane is installed.\n"
    "If you're running Plinket from the source, it is the\n"
    "`share/orvane/plinket/themes` subdirectory of the build's stage folder.\n"
    "\n"
    "You can also set the `PLINKET_RESOURCES_DIR` environment variable to point\n"
    "to the resources directory.\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--path`: Show the full path to the theme.\n"
    "\n"
    "  * `--plain`: Force a plain listing of themes.\n"
    "\n"
    "  * `--color`: Specify the color scheme of the themes included in the list.\n"
    "               This can be `dark`, `light`, or `all`. The default is `all`.\n";

// The examples pair up: "font-size" and "copy_to_clipboard" each appear once as a bare name and
// once behind the flag that fixes its kind. A new way to name the subject should get a line in
// both the examples and the flags.
constexpr std::string_view kExplainConfig =
    "The `explain-config` command prints the documentation for a single\n"
    "Plinket configuration option or keybind action.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  plinket +explain-config font-size\n"
    "  plinket +explain-config copy_to_clipboard\n"
    "  plinket +explain-config --option=font-size\n"
    "  plinket +explain-config --keybind=copy_to_clipboard\n"
    "\n"
    "Flags:\n"
    "\n"
    "  * `--option`: The name of the configuration option to explain.\n"
    "  * `--keybind`: The name of the keybind action to explain.\n"
    "  * `--no-pager`: Disable automatic paging of output.\n";

// The order of paths matters to users with two files. By this text, if the file under
// $XDG_CONFIG_HOME is empty and the one under ~/.local/share has content, the second is opened; if
// neither has content, the application data directory wins as well.
constexpr std::string_view kEditConfig =
    "The `edit-config` command opens the Plinket configuration file in the\n"
    "editor specified by the `$VISUAL` or `$EDITOR` environment variables.\n"
    "\n"
    "IMPORTANT: This command will not reload the configuration after\n"
    "editing. You will need to manually reload the configuration using the\n"
    "application menu, configured keybind, or by restarting Plinket. We\n"
    "plan to auto-reload in the future, but Plinket isn't capable of\n"
    "this yet.\n"
    "\n"
    "The filepath opened is the default user-specific configuration\n"
    "file, which is typically located at `$XDG_CONFIG_HOME/plinket/config.plinket`.\n"
    "On Linux, this may also be located at\n"
    "`~/.local/share/dev.orvane.plinket/config.plinket`.\n"
    "On Linux, whichever path exists and is non-empty will be prioritized,\n"
    "prioritizing the application data directory if neither are\n"
    "non-empty.\n"
    "\n"
    "This command prefers the `$VISUAL` environment variable over `$EDITOR`,\n"
    "if both are set. If neither are set, it will print an error\n"
    "and exit.\n";

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run and the caller has
// nothing to free. An action without a case gives an empty view rather than an error, so a caller
// that wants to print something must check for that.
std::string_view cli_help_text(CliAction action) {
  switch (action) {
    case CliAction::version: return kVersion;
    case CliAction::help: return kHelp;
    case CliAction::list_fonts: return kListFonts;
    case CliAction::list_keybinds: return kListKeybinds;
    case CliAction::list_colors: return kListColors;
    case CliAction::list_actions: return kListActions;
    case CliAction::show_config: return kShowConfig;
    case CliAction::validate_config: return kValidateConfig;
    case CliAction::list_themes: return kListThemes;
    case CliAction::explain_config: return kExplainConfig;
    case CliAction::edit_config: return kEditConfig;
    // These eight labels share one return and pass the action on unchanged. Each needs a case in
    // both switches: without the label here, ssh would fall to the default and give an empty text
    // although kSsh exists, and without the case there the forwarded call would come back empty.
    case CliAction::crash_report:
    case CliAction::boo:
    case CliAction::new_window:
    case CliAction::new_tab:
    case CliAction::toggle_quick_terminal:
    case CliAction::ssh:
    case CliAction::ssh_cache:
    case CliAction::show_face: return cli_misc_help_text(action);
    // Because of the default, the usual compiler warning about an enumerator missing from a switch
    // does not appear. A new action therefore builds quietly and has an empty help text until it
    // gets a case here.
    default: return {};
  }
}

}  // namespace plinket::cli
