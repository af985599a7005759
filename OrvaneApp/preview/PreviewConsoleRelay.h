// Carries what a preview page's console says to its pane: the script that
// every frame runs at document start, and the handler of the messages it
// posts. A page can never pass for the application: its levels are kept to
// the page's five.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

// The pane's side: PreviewView records what the relay hands it.
class PreviewConsoleSink {
 public:
  virtual ~PreviewConsoleSink() = default;
  virtual void record(std::string level, std::string_view text) = 0;
};

class PreviewConsoleRelay {
 public:
  static constexpr std::string_view name = "orvaneConsole";
  static const std::string& script();

  // The pane, held weakly; set right after the pane is made.
  std::weak_ptr<PreviewConsoleSink> column;

  // One message the script posted, as JSON; malformed ones are dropped.
  void didReceive(const JsonIn& body) const;
  // The same for the message as JSON text.
  void didReceive(std::string_view body) const;

  // The level (one of the page's five) and text a message asks to record,
  // or none for a malformed one.
  struct Message {
    std::string level;
    std::string text;
    bool operator==(const Message&) const = default;
  };
  static std::optional<Message> message(const JsonIn& body);
};

}  // namespace orvane
