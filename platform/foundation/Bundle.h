// The application's install tree, which stands in for an application bundle:
// bin/ holds the executable, share/orvane/ the resources, libexec/orvane/ the
// helpers, lib/orvane/ the modules loaded when first needed.
#pragma once

#include <string>

#include "platform/foundation/DefaultsValue.h"

namespace orvane::platform {

class Bundle {
 public:
  // The bundle the running executable belongs to.
  static Bundle main();
  // The install tree of the executable at `executablePath`.
  static Bundle at(std::string executablePath) { return Bundle(std::move(executablePath)); }

  const std::string& executablePath() const { return executablePath_; }
  std::string resourcePath() const;
  std::string modulePath() const;
  // The bundle's Info dictionary: "Info.json" in the resources, a JSON
  // object whose strings, Booleans and numbers are its values. Empty when
  // the file is missing or is not such an object.
  DefaultsDictionary infoDictionary() const;

 private:
  explicit Bundle(std::string executablePath) : executablePath_(std::move(executablePath)) {}
  std::string executablePath_;
};

}  // namespace orvane::platform
