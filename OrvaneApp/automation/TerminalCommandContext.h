// What the context verb answers: one completed command with its output, or
// the list of recent commands without output. Unlike most records these
// write an absent value as null, so readers always find every key.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalRecord.h"

namespace orvane {

struct TerminalCommandContext {
  int64_t version = 1;
  std::string id;
  std::string command;
  std::string output;
  bool truncated = false;
  std::optional<int64_t> exitCode;
  std::optional<uint64_t> durationMs;
  std::optional<std::string> finishedAt;
  std::optional<std::string> workingDirectory;
  std::optional<TerminalRemoteHost> remote;

  // Seconds to whole milliseconds, to the nearest.
  static uint64_t milliseconds(double seconds);
  // UTC, "2026-03-01T09:05:07Z", without fractions.
  static std::string finishedAtText(std::chrono::system_clock::time_point time);

  bool operator==(const TerminalCommandContext&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<TerminalCommandContext> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<TerminalCommandContext>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("id", self.id);
    v("command", self.command);
    v("output", self.output);
    v("truncated", self.truncated);
    v.orNull("exitCode", self.exitCode);
    v.orNull("durationMs", self.durationMs);
    v.orNull("finishedAt", self.finishedAt);
    v.orNull("workingDirectory", self.workingDirectory);
    v("remote", self.remote);
  }
};

struct TerminalCommandList {
  struct Entry {
    int64_t at = 1;  // 1 is the most recently completed command
    std::string command;
    std::optional<int64_t> exitCode;
    std::optional<uint64_t> durationMs;
    std::optional<std::string> finishedAt;

    bool operator==(const Entry&) const = default;
    JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
    static Decoded<Entry> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<Entry>(value); }
    template <class V, class Self>
    static void members(V& v, Self& self) {
      v("at", self.at);
      v("command", self.command);
      v.orNull("exitCode", self.exitCode);
      v.orNull("durationMs", self.durationMs);
      v.orNull("finishedAt", self.finishedAt);
    }
  };

  int64_t version = 1;
  std::string id;
  std::vector<Entry> commands;  // most recent first

  bool operator==(const TerminalCommandList&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<TerminalCommandList> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<TerminalCommandList>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("id", self.id);
    v("commands", self.commands);
  }
};

}  // namespace orvane
