// GTK's first theme is the empty one libadwaita switches to, named only
// while the display connects.
#include "platform/appkit/ToolkitTheme.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "platform/appkit/Application.h"

namespace orvane::platform {
namespace {

std::string themeName() {
  char* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, nullptr);
  std::string copy = name != nullptr ? name : "";
  g_free(name);
  return copy;
}

char program[] = "orvane";
char option[] = "--font-size=14";
char action[] = "+edit-config";

TEST(ToolkitThemeDisplay, EmptyWhileTheDisplayConnectsThenAsLibadwaitaChoosesIt) {
  unsetenv("GTK_THEME");
  char* arguments[] = {program, option};
  toolkitThemeChoose(arguments);
  EXPECT_STREQ(std::getenv("GTK_THEME"), "Adwaita-empty");
  if (auto connected = Application::connectDisplay(); !connected) {
    toolkitThemeDisplayConnected();
    GTEST_SKIP() << connected.error();
  }
  toolkitThemeDisplayConnected();
  EXPECT_EQ(std::getenv("GTK_THEME"), nullptr) << "programs the terminals run would inherit it";
  ASSERT_TRUE(Application::openDisplay());
  EXPECT_EQ(themeName(), "Adwaita-empty");
}

// The programs an engine action runs (an editor, say) see the
// environment as it was; so does a theme the user chose.
TEST(ToolkitThemeDisplay, LeavesTheEnvironmentToTheUserAndToEngineActions) {
  char* withAction[] = {program, action};
  toolkitThemeChoose(withAction);
  EXPECT_EQ(std::getenv("GTK_THEME"), nullptr);
  setenv("GTK_THEME", "HighContrast", 1);
  char* arguments[] = {program};
  toolkitThemeChoose(arguments);
  toolkitThemeDisplayConnected();
  EXPECT_STREQ(std::getenv("GTK_THEME"), "HighContrast");
  unsetenv("GTK_THEME");
}

}  // namespace
}  // namespace orvane::platform
