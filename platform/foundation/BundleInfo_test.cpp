/*
 * Checks how a bundle reads its Info dictionary, using throwaway install trees in the temporary
 * directory. Each tree lasts for one scope and is removed at its end, so no case sees another's
 * Info.json.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/Bundle.h"

namespace orvane::platform {
namespace {

// An install tree with no executable in it: the bundle needs only its path.
struct InstallTree {
  std::filesystem::path root;
  InstallTree() {
    // mkdtemp() replaces the six X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-bundle-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "share" / "orvane");
  }
  ~InstallTree() { std::filesystem::remove_all(root); }
  Bundle bundle() const { return Bundle::at((root / "bin" / "orvane").string()); }
  void writeInfo(const std::string& text) const {
    std::ofstream(root / "share" / "orvane" / "Info.json", std::ios::binary) << text;
  }
};

TEST(BundleInfo, TheInfoFileGivesItsValuesByType) {
  InstallTree tree;
  tree.writeInfo(R"({"CFBundleShortVersionString": "1.2.3", "Count": 7, "Ratio": 0.5, "Beta": true,
                     "Nested": {"left": "out"}})");
  const DefaultsDictionary info = tree.bundle().infoDictionary();
  // Five keys go in and four come out: the nested object is skipped.
  EXPECT_EQ(info.size(), 4u);
  EXPECT_EQ(info.at("CFBundleShortVersionString"), DefaultsValue("1.2.3"));
  EXPECT_EQ(info.at("Count"), DefaultsValue(7));
  EXPECT_EQ(info.at("Ratio"), DefaultsValue(0.5));
  EXPECT_EQ(info.at("Beta"), DefaultsValue(true));
}

TEST(BundleInfo, AMissingOversizedOrMalformedFileGivesNothing) {
  // The text around the padding takes 27 bytes, so the whole is 1,048,576 - 20 + 27 = 1,048,583
  // bytes, seven over the limit. It is valid JSON, so only its size can rule it out.
  const std::string padded = R"({"Key": "value", "Pad": ")" + std::string((1 << 20) - 20, 'x') + "\"}";
  for (const char* text : {static_cast<const char*>(nullptr), "[1, 2]", "{\"Key\": ", padded.c_str()}) {
    InstallTree tree;
    if (text != nullptr) tree.writeInfo(text);
    EXPECT_TRUE(tree.bundle().infoDictionary().empty()) << (text != nullptr ? std::string(text).substr(0, 20) : "none");
  }
}

}  // namespace
}  // namespace orvane::platform
