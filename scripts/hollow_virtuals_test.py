#!/usr/bin/env python3
"""The guard on small trees of its own: each kind of member without
effect is caught, what has its effect passes, and the exceptions file
both excuses and goes stale."""
import os
import subprocess
import sys
import tempfile
import unittest

GUARD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hollow_virtuals")

BASE = """class Base {
 public:
  virtual ~Base() = default;
  virtual int width() const = 0;
  virtual void changed() = 0;
};
"""


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, GUARD, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


class Hits(unittest.TestCase):
    def assertHit(self, files, symbol, what):
        code, out = run(files)
        self.assertEqual(code, 1, out)
        self.assertTrue(any(symbol in line and what in line for line in out.splitlines()), out)

    def test_each_kind_is_caught(self):
        cases = {
            "a default answering a literal": (
                {"OrvaneApp/a/A.h": "class A {\n public:\n  virtual int width() const { return 3; }\n};\n"},
                "A::width", "virtual default"),
            "a default answering a named constant": (
                {"OrvaneApp/a/A.h": "constexpr int kWidth = 3;\nclass A {\n public:\n"
                                    "  virtual int width() const { return kWidth; }\n};\n"},
                "A::width", "virtual default"),
            "a default answering a value built of constants": (
                {"OrvaneApp/a/A.h": "class A {\n public:\n  virtual Size size() const { return Size{1, 2}; }\n};\n"},
                "A::size", "virtual default"),
            "an empty override": (
                {"OrvaneApp/a/Base.h": BASE,
                 "OrvaneApp/a/B.h": "class B : public Base {\n  int width() const override { return 2 * n_; }\n"
                                    "  void changed() override {}\n  int n_ = 1;\n};\n"},
                "B::changed", "override"),
            "an override answering empty": (
                {"OrvaneApp/a/Base.h": "class Base {\n public:\n  virtual Status status() const = 0;\n};\n",
                 "OrvaneApp/a/B.h": "class B : public Base {\n  Status status() const override { return {}; }\n};\n"},
                "B::status", "override"),
            "an empty body out of line": (
                {"OrvaneApp/a/Base.h": BASE,
                 "OrvaneApp/a/C.h": "class C : public Base {\n  int width() const override;\n"
                                    "  void changed() override;\n};\n",
                 "OrvaneApp/a/C.cpp": "int C::width() const { return compute(); }\nvoid C::changed() {}\n"},
                "C::changed", "override"),
            "a class in a source file": (
                {"OrvaneApp/a/Base.h": BASE,
                 "OrvaneApp/a/Uses.cpp": "namespace {\nclass Quiet final : public Base {\n"
                                         "  int width() const override { return 0; }\n"
                                         "  void changed() override { (void)0; }\n};\n}\n"},
                "Quiet::width", "override"),
            "the platform layer": (
                {"platform/x/P.h": "class P {\n public:\n  virtual bool ready() const { return false; }\n};\n"},
                "P::ready", "virtual default"),
            "a member only tests assign": (
                {"OrvaneApp/w/View.h": "class View {\n public:\n  bool animates() const;\n"
                                       "  bool reducesMotion = false;\n};\n",
                 "OrvaneApp/w/View.cpp": "bool View::animates() const { return !reducesMotion; }\n",
                 "OrvaneApp/w/View_test.cpp": "void t(View& v) { v.reducesMotion = true; }\n"},
                "View::reducesMotion", "only tests assign"),
            "a member only tests read, through its getter": (
                {"OrvaneApp/w/Canvas.h": "class Canvas {\n public:\n  void setFades(bool on) { fades_ = on; }\n"
                                         "  bool fades() const { return fades_; }\n private:\n"
                                         "  bool fades_ = false;\n};\n",
                 "OrvaneApp/w/Host.cpp": "void close(Canvas& c) { c.setFades(true); }\n",
                 "OrvaneApp/w/Canvas_test.cpp": "void t(Canvas& c) { EXPECT_TRUE(c.fades()); }\n"},
                "Canvas::fades_", "only tests read"),
        }
        for name, (files, symbol, what) in cases.items():
            with self.subTest(name):
                self.assertHit(files, symbol, what)


class Passes(unittest.TestCase):
    def test_what_has_its_effect_passes(self):
        code, out = run({
            "OrvaneApp/a/Base.h": BASE,
            "OrvaneApp/a/B.h": "class B : public Base {\n  int width() const override { return columns_ * 8; }\n"
                               "  void changed() override { redraw(); }\n  bool isFlipped() const override { return true; }\n"
                               "  int columns_ = 80;\n};\n",
            "OrvaneApp/w/View.h": "class View {\n public:\n  bool animates() const;\n"
                                  "  std::function<bool()> reducesMotion = [] { return desktopReducesMotion(); };\n};\n",
            "OrvaneApp/w/View.cpp": "bool View::animates() const { return !reducesMotion(); }\n",
            "OrvaneApp/w/View_test.cpp": "void t(View& v) { v.reducesMotion = [] { return true; }; }\n",
        })
        self.assertEqual(code, 0, out)

    def test_an_exception_excuses_and_goes_stale(self):
        files = {"platform/x/P.h": "class P {\n public:\n  virtual void didMove() {}\n};\n",
                 "scripts/hollow_virtuals.exceptions": "platform/x/P.h: P::didMove  # optional, as the model's is\n"}
        self.assertEqual(run(files)[0], 0)
        files["platform/x/P.h"] = "class P {\n public:\n  virtual void didMove() = 0;\n};\n"
        code, out = run(files)
        self.assertEqual(code, 1)
        self.assertIn("no longer hit", out)
        files["scripts/hollow_virtuals.exceptions"] = "platform/x/P.h: P::didMove\n"
        self.assertEqual(run(files)[0], 1, "an exception needs its reason")


if __name__ == "__main__":
    unittest.main()
