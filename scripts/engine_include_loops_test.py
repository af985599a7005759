#!/usr/bin/env python3
"""The engine's loop guard on small trees of its own: a loop of two or three
folders fails and names its includes, tests and benchmarks do not count, and
a folder below a top folder is that folder's part, a library of its own or
not."""
import os
import subprocess
import sys
import tempfile
import unittest

GUARD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "engine_include_loops")


def include(*targets):
    return "".join(f'#include "engine/{target}"\n' for target in targets)


def run(files, *args):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, "engine", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, GUARD, "--root", root, *args], capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr


LAYERS = {
    "base/error.h": "#pragma once\n",
    "terminal/screen.h": include("base/error.h"),
    "runtime/surface.h": include("terminal/screen.h"),
}


class Loops(unittest.TestCase):
    def test_layers_pass_bottom_first(self):
        code, out, err = run(LAYERS, "--order")
        self.assertEqual(code, 0, err)
        self.assertEqual(out.split(), ["base", "terminal", "runtime"])

    def test_a_loop_fails_and_names_its_includes(self):
        cases = {
            "two folders": ({"terminal/grid.h": include("runtime/surface.h")},
                            "engine/runtime/surface.h -> engine/terminal/screen.h"),
            "three folders": ({"base/crash.cpp": include("runtime/surface.h")},
                              "engine/terminal/screen.h -> engine/base/error.h"),
            "a folder below a folder": ({"terminal/page/page.cpp": include("runtime/surface.h")},
                                        "engine/runtime/surface.h -> engine/terminal/screen.h"),
        }
        for name, (extra, back) in cases.items():
            with self.subTest(name):
                code, _, err = run({**LAYERS, **extra})
                self.assertEqual(code, 1, err)
                upward = next(iter(extra))
                self.assertIn(f"engine/{upward} -> engine/runtime/surface.h", err)
                self.assertIn(back, err)

    def test_tests_and_benchmarks_do_not_count(self):
        files = {
            **LAYERS,
            "base/error_test.cpp": include("runtime/surface.h"),
            "base/error_bench.cpp": include("runtime/surface.h"),
            "terminal/bench/feed.cpp": include("runtime/surface.h"),
            "bench/driver.cpp": include("runtime/surface.h"),
        }
        code, _, err = run(files)
        self.assertEqual(code, 0, err)

    def test_a_folder_with_a_library_of_its_own_is_its_top_folders_part(self):
        files = {
            "config/values/parse.h": "#pragma once\n",
            "input/keybinds.h": include("config/values/parse.h"),
            "config/record/config.h": include("input/keybinds.h"),
        }
        libraries = {"config/values/CMakeLists.txt": "", "config/record/CMakeLists.txt": ""}
        for name, extra in {"without libraries": {}, "with libraries": libraries}.items():
            with self.subTest(name):
                code, _, err = run({**files, **extra})
                self.assertEqual(code, 1, err)
                self.assertIn("the folders config, input include one another", err)
                self.assertIn("engine/config/record/config.h -> engine/input/keybinds.h", err)
                self.assertIn("engine/input/keybinds.h -> engine/config/values/parse.h", err)

    def test_the_layer_above_in_a_top_folder_of_its_own_passes(self):
        files = {
            "config/values/parse.h": "#pragma once\n",
            "config/color.h": "#pragma once\n",
            "config/values/color_value.h": include("config/color.h"),
            "input/keybinds.h": include("config/values/parse.h"),
            "configuration/record/config.h": include("input/keybinds.h", "config/values/color_value.h"),
            "configuration/load/load.cpp": include("configuration/record/config.h"),
            "configuration/record/CMakeLists.txt": "",
        }
        code, out, err = run(files, "--order")
        self.assertEqual(code, 0, err)
        self.assertEqual(out.split(), ["config", "input", "configuration"])


if __name__ == "__main__":
    unittest.main()
