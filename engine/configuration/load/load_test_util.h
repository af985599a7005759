// Arguments parsed into test records, and what they left.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/configuration/load/args_iterator.h"
#include "engine/configuration/load/cli_args.h"
#include "engine/configuration/load/replay_iterator.h"
#include "engine/configuration/record/config_test_util.h"

namespace plinket::config {

inline void test_parse_argv(TestConfig& record, std::initializer_list<std::string_view> argv) {
  std::vector<std::string_view> arguments(argv);
  ArgsIterator iterator{arguments};
  EXPECT_TRUE(cli_args_parse(record.config, c_allocator(), args_iterator_source(iterator)));
}

inline std::vector<std::string> test_messages(const Config& config) {
  std::vector<std::string> messages;
  for (std::string_view message : config._diagnostics.messages.span()) messages.emplace_back(message);
  return messages;
}

// The source's recorded steps replayed into the record.
inline void test_replay(TestConfig& record, const Config& source) {
  ReplayIterator iterator{&record.config, source._replay_steps.span()};
  EXPECT_TRUE(cli_args_parse(record.config, c_allocator(), replay_iterator_source(iterator)));
}

// Each step as "arg:TEXT", "dash_e" and so on.
inline std::vector<std::string> test_steps(const Config& config) {
  constexpr std::string_view kNames[] = {"arg:", "expand:", "conditional_arg:", "diagnostic:", "dash_e"};
  std::vector<std::string> steps;
  for (const ReplayStep& step : config._replay_steps.span()) {
    std::string text(kNames[static_cast<size_t>(step.kind)]);
    text += step.kind == ReplayStepKind::diagnostic ? step.diagnostic.message : step.text;
    steps.push_back(text);
  }
  return steps;
}

}  // namespace plinket::config
