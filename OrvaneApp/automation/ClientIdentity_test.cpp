/*
 * Runs loadOrCreate against a defaults store in a temporary folder, first with a valid identifier
 * and then with text that is none.
 */
#include "OrvaneApp/automation/ClientIdentity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace orvane::client_identity_test {
namespace {

TEST(ClientIdentity, KeepsAStoredUUIDAsWrittenAndReplacesAnythingElse) {
  // The process id in the folder name keeps test processes that run at the same time apart.
  auto folder = std::filesystem::temp_directory_path() / ("client-id-" + std::to_string(::getpid()));
  auto defaults = platform::UserDefaults::open("ids", folder);
  defaults->set(ClientIdentity::defaultsKey,
                platform::DefaultsValue{std::string("0a1b2c3d-0000-4000-8000-00000000abcd")});
  EXPECT_EQ(ClientIdentity::loadOrCreate(*defaults), "0a1b2c3d-0000-4000-8000-00000000abcd");

  // One character fails the length check, so a new identifier is made.
  defaults->set(ClientIdentity::defaultsKey, platform::DefaultsValue{std::string("x")});
  std::string made = ClientIdentity::loadOrCreate(*defaults);
  EXPECT_TRUE(ClientIdentity::isUUIDText(made));
  // Upper-casing the result must change nothing, which proves it was already upper case.
  EXPECT_EQ(made, [&] {
    std::string upper = made;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }());
  EXPECT_EQ(defaults->string(ClientIdentity::defaultsKey), made);
  // The second call has to read the stored text, since a fresh one would differ.
  EXPECT_EQ(ClientIdentity::loadOrCreate(*defaults), made);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orvane::client_identity_test
