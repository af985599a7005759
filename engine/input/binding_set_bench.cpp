// The key path's lookup: one trigger against a set of 93 bindings, as
// many as the default configuration holds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/allocator.h"
#include "engine/input/binding_parse.h"
#include "engine/input/binding_set.h"

namespace plinket::input {
namespace {

// Letters and punctuation under super and ctrl+shift, digits to tabs,
// arrows, pages and function keys as physical keys.
std::vector<std::string> representative_values() {
  // The groups add up to 26 + 19 + 9 + 16 + 4 + 12 + 6 + 1 = 93, the count lookup checks for.
  // Changing a group means changing that number too.
  std::vector<std::string> values;
  for (char c = 'a'; c <= 'z'; ++c) values.push_back(std::string("super+") + c + "=new_window");
  for (char c = 'a'; c <= 's'; ++c) values.push_back(std::string("ctrl+shift+") + c + "=new_tab");
  for (int i = 1; i <= 9; ++i) values.push_back("super+digit_" + std::to_string(i) + "=goto_tab:" + std::to_string(i));
  for (const char* key : {"arrow_up", "arrow_down", "arrow_left", "arrow_right"}) {
    values.push_back(std::string("super+") + key + "=scroll_page_up");
    // Adding 6 skips "arrow_", so arrow_left gives the direction left.
    values.push_back(std::string("super+alt+") + key + "=goto_split:" + (key + 6));
    values.push_back(std::string("super+ctrl+") + key + "=resize_split:" + (key + 6) + ",10");
    values.push_back(std::string("shift+") + key + "=adjust_selection:" + (key + 6));
  }
  for (const char* key : {"page_up", "page_down", "home", "end"}) values.push_back(std::string("shift+") + key + "=scroll_to_top");
  for (int i = 1; i <= 12; ++i) values.push_back("ctrl+f" + std::to_string(i) + "=reset");
  for (const char* key : {"=", "-", "[", "]", ",", "."}) values.push_back(std::string("super+") + key + "=increase_font_size:1");
  values.push_back("super+enter=toggle_fullscreen");
  return values;
}

struct Fixture {
  Allocator allocator = c_allocator();
  BindingSet set;
  std::vector<std::string> values = representative_values();

  Fixture() {
    // Results are dropped because a rejected value, like two values sharing a trigger, shows up as
    // a count other than 93.
    for (const std::string& value : values) (void)binding_parse(set, allocator, value);
  }
  ~Fixture() { binding_set_deinit(set, allocator); }
};

void lookup(benchmark::State& state, std::string_view text, bool hit) {
  Fixture fixture;
  if (fixture.set.bindings.count != 93) state.SkipWithError("the set does not hold 93 bindings");
  // Parsed outside the loop, so that only the map lookup is timed.
  Trigger trigger = *trigger_parse(text);
  for (auto _ : state) {
    // Makes the compiler treat the trigger as possibly changed, so it cannot compute the lookup
    // once and reuse it; the second call keeps the result from being discarded.
    benchmark::DoNotOptimize(trigger);
    std::optional<uint32_t> found = binding_set_get(fixture.set.bindings, trigger);
    benchmark::DoNotOptimize(found);
    if (found.has_value() != hit) state.SkipWithError("wrong answer");
  }
}

// The hits come from the super+letter and the super+alt+arrow groups. The miss uses ctrl+alt, a
// combination that none of the values has, so it measures a search that finds nothing.
void BM_BindingSetGetUnicodeHit(benchmark::State& state) { lookup(state, "super+q", true); }
void BM_BindingSetGetPhysicalHit(benchmark::State& state) { lookup(state, "super+alt+arrow_left", true); }
void BM_BindingSetGetMiss(benchmark::State& state) { lookup(state, "ctrl+alt+q", false); }

BENCHMARK(BM_BindingSetGetUnicodeHit);
BENCHMARK(BM_BindingSetGetPhysicalHit);
BENCHMARK(BM_BindingSetGetMiss);

}  // namespace
}  // namespace plinket::input
