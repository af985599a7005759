#include "engine/configuration/load/config_template.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/configuration/load/config_open_file.h"

namespace plinket::config {

namespace {

constexpr std::string_view kHead =
    "# This is the configuration file for Plinket.\n"
    "#\n"
    "# This template file has been automatically created at the following\n"
    "# path since Plinket couldn't find any existing config files on your system:\n"
    "#\n"
    "#   ";

constexpr std::string_view kTail =
    "\n"
    "#\n"
    "# The template does not set any default options, since Plinket ships\n"
    "# with sensible defaults for all options.\n"
    "# Note that you should not paste the output of `plinket +show-config\n"
    "# --default` into your config: some default options actually conflict with each other\n"
    "# when explicitly set in a configuration file. Instead, only set the\n"
    "# options you actually need.\n"
    "#\n"
    "# Run `plinket +show-config --default --docs` to view a list of\n"
    "# all available config options and their default values.\n"
    "#\n"
    "# Additionally, each config option is also explained in detail\n"
    "# on Plinket's website, at https://orvane.dev/plinket/docs/config.\n"
    "#\n"
    "# Plinket can reload the configuration while running by using the menu\n"
    "# options or the bound key (default: Ctrl + Alt + Shift + comma, the binding\n"
    "# `plinket +list-keybinds` shows for reload_config). Not all config options can be\n"
    "# reloaded while running; some only apply to new windows and others may require\n"
    "# a full restart to take effect.\n"
    "\n"
    "# Config syntax crash course\n"
    "# ==========================\n"
    "# # The config file consists of simple key-value pairs,\n"
    "# # separated by equals signs.\n"
    "# font-family = Iosevka\n"
    "# window-padding-x = 2\n"
    "#\n"
    "# # Spacing around the equals sign does not matter.\n"
    "# # All of these are identical:\n"
    "# key=value\n"
    "# key= value\n"
    "# key =value\n"
    "# key = value\n"
    "#\n"
    "# # Any line beginning with a # is a comment. It's not possible to put\n"
    "# # a comment after a config option, since it would be interpreted as a\n"
    "# # part of the value. For example, this will have a value of \"#123abc\":\n"
    "# background = #123abc\n"
    "#\n"
    "# # Empty values are used to reset config keys to default.\n"
    "# key =\n"
    "#\n"
    "# # Some config options have unique syntaxes for their value,\n"
    "# # which is explained in the docs for that config option.\n"
    "# # Just for example:\n"
    "# resize-overlay-duration = 4s 200ms\n";

Result<void> make_parents(std::string_view path) {
  std::string folder;
  for (size_t slash = path.find('/', 1); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    folder.assign(path.substr(0, slash));
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return fail(file_errno_error(errno));
  }
  return {};
}

}  // namespace

std::string config_template_text(std::string_view path) {
  std::string text(kHead);
  text += path;
  text += kTail;
  return text;
}

Result<void> config_template_write(std::string_view path) {
  if (auto made = make_parents(path); !made) return made;
  std::string name(path);
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(file_errno_error(errno));
  std::string text = config_template_text(path);
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t wrote = ::write(fd, rest.data(), rest.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      ::close(fd);
      return fail(Error::WriteFailed);
    }
    rest.remove_prefix(static_cast<size_t>(wrote));
  }
  if (::close(fd) != 0) return fail(Error::WriteFailed);
  return {};
}

}  // namespace plinket::config
