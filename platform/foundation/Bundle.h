// The application's install tree, which stands in for an application bundle:
// bin/ holds the executable, share/orvane/ the resources, libexec/orvane/ the
// helpers.
#pragma once

#include <string>

namespace orvane::platform {

class Bundle {
 public:
  // The bundle the running executable belongs to.
  static Bundle main();

  const std::string& executablePath() const { return executablePath_; }
  std::string resourcePath() const;

 private:
  explicit Bundle(std::string executablePath) : executablePath_(std::move(executablePath)) {}
  std::string executablePath_;
};

}  // namespace orvane::platform
