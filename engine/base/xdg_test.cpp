/*
 * Checks parse_bool and xdg_dir against tables of inputs and results. Each folder case gets an
 * environment of its own and runs with the state kind, whose default is ".local/state".
 */
#include "engine/base/xdg.h"

#include <gtest/gtest.h>

#include "engine/base/parse_bool.h"

namespace plinket {
namespace {

TEST(ParseBool, Table) {
  // The match is exact: case, spaces and near words matter, so "T" passes while "TRUE" and " true"
  // fail.
  const std::pair<std::string_view, Result<bool>> cases[] = {
      {"1", true},  {"t", true},  {"T", true},  {"true", true},
      {"0", false}, {"f", false}, {"F", false}, {"false", false},
      {"TRUE", fail(Error::InvalidValue)},      {"", fail(Error::InvalidValue)},
      {"yes", fail(Error::InvalidValue)},       {" true", fail(Error::InvalidValue)},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_bool(text), expected) << text;
}

struct XdgCase {
  std::vector<std::pair<std::string, std::string>> env;
  XdgDirOptions options;
  Result<std::string> expected;
};

TEST(XdgDir, Table) {
  // An empty variable falls back to home, a given home beats the variable, and slashes on both
  // sides of a seam merge into one. The last home is one byte over the 1024 limit.
  const XdgCase cases[] = {
      {{{"HOME", "/home/u"}}, {.subdir = "plinket/crash"}, "/home/u/.local/state/plinket/crash"},
      {{{"HOME", "/home/u"}, {"XDG_STATE_HOME", "/s"}}, {.subdir = "plinket/crash"},
       "/s/plinket/crash"},
      {{{"HOME", "/home/u"}, {"XDG_STATE_HOME", ""}}, {}, "/home/u/.local/state"},
      {{{"XDG_STATE_HOME", "/s"}}, {.subdir = "x", .home = "/h"}, "/h/.local/state/x"},
      {{{"XDG_STATE_HOME", "/s"}}, {}, "/s"},
      {{{"XDG_STATE_HOME", "/s/"}}, {.subdir = "/x"}, "/s/x"},
      {{{"XDG_STATE_HOME", "/s/"}}, {.subdir = "x"}, "/s/x"},
      {{{"HOME", std::string(1025, 'h')}}, {}, fail(Error::BufferTooSmall)},
  };
  for (const XdgCase& c : cases) {
    EnvMap env;
    for (const auto& [k, v] : c.env) env.set(k, v);
    EXPECT_EQ(xdg_dir(env, c.options, kXdgState), c.expected);
  }
}

}  // namespace
}  // namespace plinket
