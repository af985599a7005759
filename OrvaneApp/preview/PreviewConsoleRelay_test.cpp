/*
 * Runs the injected script in Node against a fake page and compares what it posts, then feeds
 * messages straight to the relay and checks what a recording pane receives. The Node test is
 * skipped where Node is missing; the others need only C++.
 */
#include "OrvaneApp/preview/PreviewConsoleRelay.h"

#include <gtest/gtest.h>

#include "OrvaneApp/preview/PreviewConsoleList.h"
#include "OrvaneApp/preview/PreviewScript_test_util.h"

namespace orvane {
namespace {

// A page stand-in for the injected script: a window with listeners, a
// console and the message handler, driven by `events` after the script
// ran twice. Prints what was posted and what the replaced console got.
constexpr std::string_view harness = R"JS(
const posted = [];
const seen = [];
const listeners = {};
globalThis.window = globalThis;
window.addEventListener = function (type, fn, capture) { (listeners[type] = listeners[type] || []).push([fn, capture]); };
window.webkit = { messageHandlers: { orvaneConsole: { postMessage: function (m) { posted.push(m); } } } };
const out = process.stdout;
globalThis.console = {};
['log', 'info', 'warn', 'error', 'debug'].forEach(function (l) {
  console[l] = function () { seen.push(l + ':' + arguments.length); return l; };
});
function fire(type, event) { listeners[type].forEach(function (l) { l[0](event); }); }
)JS";

// Covers the formatting paths: a cyclic object makes JSON.stringify throw and undefined gives no
// JSON text, so both fall back to String. An error event on an element reports its src or href,
// while one on the window reports its message. With webkit removed, the last log call cannot be
// posted but must still reach the original console.
constexpr std::string_view events = R"JS(
const cyclic = {}; cyclic.self = cyclic;
const returned = console.log('a', { b: [1, 'c'] });
console.warn(cyclic);
console.error(new TypeError('bad'));
console.debug('x'.repeat(5000));
console.info(undefined, null, 3);
fire('error', { target: { nodeType: 1, src: 'https://example.com/i.png' } });
fire('error', { target: { nodeType: 1, href: 'https://example.com/s.css' } });
fire('error', { target: window, message: 'Uncaught Error: boom', filename: 'https://e.com/app.js', lineno: 3, colno: 14 });
fire('error', { target: window });
fire('unhandledrejection', { reason: new Error('nope') });
window.webkit = undefined;
console.log('lost');
out.write(JSON.stringify({ posted: posted, seen: seen, returned: returned, captures: listeners.error.map(function (l) { return l[1]; }) }));
)JS";

using preview_script_test::runNode;

TEST(PreviewConsoleRelay, ScriptForwardsConsoleCallsAndErrors) {
  if (!preview_script_test::nodeAvailable()) GTEST_SKIP() << "node is not installed";
  const std::string& script = PreviewConsoleRelay::script();
  // The script is included twice to show that its guard stops a second set of hooks, which would
  // post everything double.
  const std::optional<std::string> output =
      runNode(std::string(harness) + script + script + std::string(events));
  ASSERT_TRUE(output);
  const JsonIn result = JsonIn::parse(*output);
  // The custom delimiter is needed because one expected text contains a parenthesis followed by a
  // quote, which would end a plain raw string.
  const JsonIn expected = JsonIn::parse(R"json([
    {"level":"log","text":"a {\"b\":[1,\"c\"]}"},
    {"level":"warn","text":"[object Object]"},
    {"level":"error","text":"TypeError: bad"},
    {"level":"info","text":"undefined null 3"},
    {"level":"error","text":"Failed to load https://example.com/i.png"},
    {"level":"error","text":"Failed to load https://example.com/s.css"},
    {"level":"error","text":"Uncaught Error: boom (https://e.com/app.js:3:14)"},
    {"level":"error","text":"Error"},
    {"level":"error","text":"Unhandled rejection: Error: nope"}
  ])json");
  // The extra message is the long debug text, fourth in order, so it is taken out at index 3 and
  // checked apart from the rest.
  ASSERT_EQ(result["posted"].size(), expected.size() + 1);
  JsonIn posted = result["posted"];
  const JsonIn debug = posted[3];
  posted.erase(3);
  EXPECT_EQ(posted, expected);
  EXPECT_EQ(debug["level"], "debug");
  // The script itself cut the 5000 letters to 4000 before posting.
  EXPECT_EQ(debug["text"].get<std::string>(), std::string(4000, 'x'));
  // Hooks installed once, each passing its call on with the same arguments.
  EXPECT_EQ(result["seen"], JsonIn::parse(R"(["log:2","warn:1","error:1","debug:1","info:3","log:1"])"));
  // The wrapper must hand back what the original function returned; the fake console returns its
  // level name.
  EXPECT_EQ(result["returned"], "log");
  // One listener, registered for the capture phase, although the script ran twice.
  EXPECT_EQ(result["captures"], JsonIn::parse("[true]"));
}

// Stands in for the pane and stores what arrives, in order.
struct Recorder : PreviewConsoleSink {
  std::vector<PreviewConsoleEntry> seen;
  void record(std::string level, std::string_view text) override {
    seen.emplace_back(std::move(level), text);
  }
};

TEST(PreviewConsoleRelay, KeepsPageMessagesToThePagesLevels) {
  auto pane = std::make_shared<Recorder>();
  PreviewConsoleRelay relay;
  relay.column = pane;
  // The first four bodies have a text and are recorded, with a missing, odd or foreign level
  // turned into "log". The last four lack a string text or are not objects, so they leave no
  // entry.
  for (const char* body : {R"({"level":"warn","text":"w"})", R"({"level":"refused","text":"fake"})",
                           R"({"text":"no level"})", R"({"level":7,"text":"odd level"})",
                           R"({"level":"log"})", R"({"level":"log","text":5})", R"(["log","x"])", "null"})
    relay.didReceive(std::string_view(body));
  relay.didReceive(std::string_view("{not json"));
  const std::vector<PreviewConsoleEntry> expected{
      {"warn", "w"}, {"log", "fake"}, {"log", "no level"}, {"log", "odd level"}};
  EXPECT_EQ(pane->seen, expected);
  // The relay holds the pane weakly, so this releases its last owner.
  pane.reset();
  relay.didReceive(JsonIn::parse(R"({"level":"log","text":"gone"})"));  // nothing to reach, nothing breaks
}

TEST(PreviewConsoleRelay, ScriptCarriesItsLimitAndHandler) {
  const std::string& script = PreviewConsoleRelay::script();
  EXPECT_NE(script.find("var limit = 4000;"), std::string::npos);
  EXPECT_NE(script.find("messageHandlers.orvaneConsole.postMessage"), std::string::npos);
  // The same address shows that the script is not built again for each call.
  EXPECT_EQ(&script, &PreviewConsoleRelay::script());
}

}  // namespace
}  // namespace orvane
