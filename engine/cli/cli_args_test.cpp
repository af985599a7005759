/*
 * Checks the option parser's outcomes, and how a configuration problem is printed with the
 * argument that caused it. The parser tests go through parse(), which builds a three-option table
 * over a fresh record, so each case starts from the same values. The printing test formats
 * hand-made diagnostics into a fixed buffer and compares whole lines.
 */
#include "engine/cli/cli_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/byte_writer.h"
#include "engine/cli/print_config_error.h"

namespace plinket::cli {
namespace {

struct Options {
  bool docs = false;
  bool on = true;  // a boolean whose default is true
  std::optional<std::string_view> family;
};

// Carries the record along with the result, so a case can look at the fields as well as the error.
struct Parsed {
  Result<void> result;
  Options options;
};

Parsed parse(std::vector<const char*> arguments) {
  Parsed parsed;
  // A preset text tells "left alone" from "cleared": an untouched field stays "kept", and
  // "--family=" makes it empty.
  parsed.options.family = "kept";
  // The table points into the local record, so it must be used up before the record is returned.
  const CliOption fields[] = {
      {.name = "docs", .boolean = &parsed.options.docs},
      {.name = "on", .boolean = &parsed.options.on, .boolean_default = true},
      {.name = "family", .text = &parsed.options.family},
  };
  parsed.result = cli_args_parse(arguments, fields);
  return parsed;
}

TEST(CliArgs, ErrorsStopAtTheFirstProblemLeftToRight) {
  // The first two cases hold the same two arguments in opposite order, and whichever stands first
  // decides the error. "--docs" before "--help" is valid, so reading goes on to the help request.
  struct Case {
    std::vector<const char*> arguments;
    Error error;
  } cases[] = {
      {{"--bogus", "-h"}, Error::InvalidField},
      {{"-h", "--bogus"}, Error::ActionHelpRequested},
      {{"--docs", "--help"}, Error::ActionHelpRequested},
      {{"-"}, Error::InvalidField},
      {{""}, Error::InvalidField},
      {{"--"}, Error::InvalidField},
      {{"-x"}, Error::InvalidField},
      {{"docs"}, Error::InvalidField},
      {{"--Docs"}, Error::InvalidField},
      {{"--doc"}, Error::InvalidField},
      {{"--docs=yes"}, Error::InvalidValue},
      {{"--family"}, Error::ValueRequired},
      {{"--help=1"}, Error::InvalidField},
  };
  for (const Case& c : cases) {
    Parsed parsed = parse(c.arguments);
    // The messages read the first argument, so a case in this table needs at least one.
    ASSERT_FALSE(parsed.result) << c.arguments[0];
    EXPECT_EQ(parsed.result.error(), c.error) << c.arguments[0];
  }
}

TEST(CliArgs, ValuesOfBooleansAndTexts) {
  // "--on=" gives true and "--docs=" gives false, since an empty value means each option's own
  // default. The last case has "+" arguments on both sides of "--docs", and neither stops the
  // reading.
  struct Case {
    std::vector<const char*> arguments;
    bool docs;
    bool on;
    std::optional<std::string_view> family;
  } cases[] = {
      {{}, false, true, "kept"},
      {{"--docs"}, true, true, "kept"},
      {{"--docs", "--docs=false"}, false, true, "kept"},
      {{"--docs=T", "--on=0"}, true, false, "kept"},
      {{"--on=0", "--on="}, false, true, "kept"},
      {{"--docs=1", "--docs="}, false, true, "kept"},
      {{"--family=Fira Code"}, false, true, "Fira Code"},
      {{"--family=a=b"}, false, true, "a=b"},
      {{"--family=x", "--family="}, false, true, std::nullopt},
      {{"+list-fonts", "--docs", "+other"}, true, true, "kept"},
  };
  for (const Case& c : cases) {
    Parsed parsed = parse(c.arguments);
    // The first case has no arguments, so the message gives their number instead of the first one.
    ASSERT_TRUE(parsed.result) << c.arguments.size();
    EXPECT_EQ(parsed.options.docs, c.docs);
    EXPECT_EQ(parsed.options.on, c.on);
    EXPECT_EQ(parsed.options.family, c.family);
  }
}

TEST(CliArgs, ARecordWithAHelpFieldTakesHelpAsAnOption) {
  bool help = false;
  // With "help" declared, "-h" sets the field and the parse succeeds, where the other table would
  // end in ActionHelpRequested. The field then obeys the rules of any boolean, values included.
  const CliOption fields[] = {{.name = "help", .boolean = &help}};
  std::vector<const char*> short_form{"-h"};
  EXPECT_TRUE(cli_args_parse(short_form, fields));
  EXPECT_TRUE(help);
  std::vector<const char*> off{"--help=false"};
  EXPECT_TRUE(cli_args_parse(off, fields));
  EXPECT_FALSE(help);
  std::vector<const char*> bad{"--help=maybe"};
  EXPECT_EQ(cli_args_parse(bad, fields).error(), Error::InvalidValue);
}

// A command-line problem names the argument as the user typed it; where
// that argument is not the one the diagnostic means, its own text stands.
TEST(PrintConfigError, OneLineNamingTheArgumentAsTyped) {
  using config::DiagnosticLocationKind;
  // Diagnostics count these from 1: 2 is "--font-size=zz", 3 is "extra" and 4 is "--cp". Position
  // 3 with the key "cp" does not match its argument, and 5 lies past the end, so both fall back to
  // the "cli:N:" form.
  const std::vector<const char*> arguments{"+show-face", "--font-size=zz", "extra", "--cp"};
  struct Case {
    config::Diagnostic diagnostic;
    std::string_view line;
  } cases[] = {
      {{{DiagnosticLocationKind::cli, 2}, "font-size", "invalid value \"zz\""},
       "config error: --font-size: invalid value \"zz\"\n"},
      {{{DiagnosticLocationKind::cli, 3}, "extra", "invalid field"}, "config error: extra: invalid field\n"},
      {{{DiagnosticLocationKind::cli, 4}, "cp", "value required"}, "config error: --cp: value required\n"},
      {{{DiagnosticLocationKind::cli, 3}, "cp", "value required"},
       "config error: cli:3:cp: value required\n"},
      {{{DiagnosticLocationKind::cli, 5}, "cp", "value required"},
       "config error: cli:5:cp: value required\n"},
      {{{DiagnosticLocationKind::cli, 4}, "", "missing command after -e"},
       "config error: cli:4: missing command after -e\n"},
      {{{DiagnosticLocationKind::file, 0, "/c.conf", 7}, "font-size", "invalid value \"zz\""},
       "config error: /c.conf:7:font-size: invalid value \"zz\"\n"},
  };
  for (const Case& c : cases) {
    uint8_t buffer[128];
    ByteWriter writer = byte_writer_fixed(buffer);
    ASSERT_TRUE(print_config_error(writer, c.diagnostic, arguments));
    // writer.end is the number of bytes written; the buffer has no terminator, so the view needs
    // that length.
    EXPECT_EQ(std::string_view(reinterpret_cast<char*>(buffer), writer.end), c.line);
  }
}

}  // namespace
}  // namespace plinket::cli
