// The ".orvane" settings and theme file: UTF-8 text, one "key = value"
// line per field, comments starting with "#". This module turns text into
// an ordered list of fields and back; what the keys mean is its callers'.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace orvane {

struct OrvaneFile {
  // One sentence for the user.
  struct Failure {
    std::string reason;
    const std::string& errorDescription() const { return reason; }
    friend bool operator==(const Failure&, const Failure&) = default;
  };
  struct Field {
    std::string key;
    std::string value;
    friend bool operator==(const Field&, const Field&) = default;
  };
  using Fields = std::vector<Field>;

  static constexpr size_t sizeLimit = 1048576;
  static constexpr std::string_view header = "# Orvane settings and theme";

  static std::expected<Fields, Failure> read(const std::filesystem::path& path, bool requiringExtension);
  static std::expected<Fields, Failure> parse(std::string_view text);
  static std::expected<Field, Failure> parseLine(std::string_view line);
  static std::string text(const Fields& fields);
  // Atomic: an earlier file stays whole until the new one is complete.
  static std::expected<void, Failure> write(const Fields& fields, const std::filesystem::path& path);
  // The theme name shown for a file.
  static std::string name(const std::filesystem::path& path);
  // Compact one-line JSON with members sorted and "/" not escaped.
  static std::string json(const nlohmann::json& value);
  // None for text that is not JSON.
  static std::optional<nlohmann::json> decode(std::string_view text);
};

// The product's mark in braille dots: 8 lines of 16 characters.
struct OrvaneLogo {
  static const std::string_view braille;
};

}  // namespace orvane
