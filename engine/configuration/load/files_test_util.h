// A temporary folder of configuration files, and the process environment
// and arguments the loaders see, replaced for one test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/base/global_state.h"

namespace plinket::config {

struct TestFolder {
  std::string root;

  TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plinket-files-XXXXXX").string();
    root = std::filesystem::canonical(mkdtemp(pattern.data())).string();
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  ~TestFolder() { std::filesystem::remove_all(root); }

  std::string path(std::string_view relative) const { return root + "/" + std::string(relative); }

  // Writes the file, making its folders; returns its path.
  std::string write(std::string_view relative, std::string_view contents) const {
    std::string file = path(relative);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file;
  }

  std::string read(std::string_view relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The environment ("NAME=value" each) and arguments the engine reads while
// the scope lives.
struct TestProcess {
  std::vector<std::string> texts;
  std::vector<char*> environment;
  std::vector<char*> arguments;
  std::span<char*> saved_environment = global_state().environment;
  std::span<char*> saved_arguments = global_state().arguments;

  TestProcess(std::vector<std::string> env, std::vector<std::string> argv = {"plinket"}) {
    texts = std::move(env);
    size_t env_count = texts.size();
    texts.insert(texts.end(), argv.begin(), argv.end());
    for (size_t i = 0; i < texts.size(); ++i) (i < env_count ? environment : arguments).push_back(texts[i].data());
    global_state().environment = environment;
    global_state().arguments = arguments;
  }
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;
  ~TestProcess() {
    global_state().environment = saved_environment;
    global_state().arguments = saved_arguments;
  }
};

}  // namespace plinket::config
