// The decoded JSON object that the engine hands up for program status
// reports, shell context reports and the shell's lifecycle events. It is a
// bag of optional fields; which ones belong together is for its receivers
// (the job store, the context store, the terminal activity) to decide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {

struct ProgramStatusMessage {
  // Longest text accepted, in UTF-8 bytes; longer ones are refused unparsed.
  static constexpr size_t kMaxBytes = 4095;

  std::optional<std::string> event;
  std::optional<std::string> contextAction;
  std::optional<std::string> contextMetadata;
  std::optional<ProgramStatus::State> state;
  std::optional<std::string> id;
  std::optional<std::string> app;
  // Title and message stay base64-encoded; the job store decodes them.
  std::optional<std::string> title;
  std::optional<std::string> msg;
  std::optional<std::string> kind;
  std::optional<int64_t> progress;

  friend bool operator==(const ProgramStatusMessage&, const ProgramStatusMessage&) = default;

  // Nothing for an oversized text, text that is not one JSON object, a field
  // of the wrong type or an unknown state word.
  static std::optional<ProgramStatusMessage> fromJSON(std::string_view json);
};

}  // namespace orvane
