/*
 * Builds the script that wraps a page's console and listens for its errors, and handles the
 * messages that script posts. A message is checked and reduced to a level and a text, then
 * recorded by the pane if it still exists.
 */
#include "OrvaneApp/preview/PreviewConsoleRelay.h"

#include <algorithm>
#include <array>

#include "OrvaneApp/preview/PreviewConsoleList.h"

namespace orvane {

namespace {

// The same five names are listed in the script below. A level wrapped there but absent here would
// be recorded as "log".
constexpr std::array<std::string_view, 5> pageLevels{"log", "info", "warn", "error", "debug"};

// The text limit and handler name are spliced in from the C++ constants, so both sides agree. The
// error listener captures because failed resource loads do not bubble up to the window.
std::string makeScript() {
  return R"JS((function () {
  if (window.__orvaneConsole) { return; }
  window.__orvaneConsole = true;
  var limit = )JS" +
         std::to_string(PreviewConsoleEntry::textLimit) + R"JS(;
  function format(value) {
    if (typeof value === 'string') { return value; }
    if (value instanceof Error) { return value.name + ': ' + value.message; }
    try {
      var json = JSON.stringify(value);
      if (typeof json === 'string') { return json; }
    } catch (e) {}
    return String(value);
  }
  function post(level, values) {
    try {
      var text = Array.prototype.map.call(values, format).join(' ');
      if (text.length > limit) { text = text.slice(0, limit); }
      window.webkit.messageHandlers.)JS" +
         std::string(PreviewConsoleRelay::name) + R"JS(.postMessage({ level: level, text: text });
    } catch (e) {}
  }
  ['log', 'info', 'warn', 'error', 'debug'].forEach(function (level) {
    var original = console[level];
    console[level] = function () {
      post(level, arguments);
      return original.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (event) {
    var target = event.target;
    if (target && target !== window && target.nodeType === 1 && (target.src || target.href)) {
      post('error', ['Failed to load ' + (target.src || target.href)]);
      return;
    }
    var text = event.message || 'Error';
    if (event.filename) { text += ' (' + event.filename + ':' + event.lineno + ':' + event.colno + ')'; }
    post('error', [text]);
  }, true);
  window.addEventListener('unhandledrejection', function (event) {
    post('error', ['Unhandled rejection: ' + format(event.reason)]);
  });
})();
)JS";
}

}  // namespace

const std::string& PreviewConsoleRelay::script() {
  // Built on the first call and kept, so later calls return the same string.
  static const std::string text = makeScript();
  return text;
}

std::optional<PreviewConsoleRelay::Message> PreviewConsoleRelay::message(const JsonIn& body) {
  if (!body.is_object()) return std::nullopt;
  const auto text = body.find("text");
  if (text == body.end() || !text->is_string()) return std::nullopt;
  std::string level = "log";
  if (const auto given = body.find("level"); given != body.end() && given->is_string()) level = *given;
  // An unknown level keeps its text but becomes "log". So a page posting "refused" gets an
  // ordinary entry, not a notice banner.
  if (std::find(pageLevels.begin(), pageLevels.end(), level) == pageLevels.end()) level = "log";
  return Message{std::move(level), text->get<std::string>()};
}

void PreviewConsoleRelay::didReceive(const JsonIn& body) const {
  std::optional<Message> received = message(body);
  if (!received) return;
  // The lock keeps the pane alive during the call; once the pane is gone the message is dropped.
  if (const std::shared_ptr<PreviewConsoleSink> pane = column.lock())
    pane->record(std::move(received->level), received->text);
}

void PreviewConsoleRelay::didReceive(std::string_view body) const {
  if (const std::optional<JsonIn> value = QueryCodec::parse(body)) didReceive(*value);
}

}  // namespace orvane
