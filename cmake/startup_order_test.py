#!/usr/bin/env python3
"""The list of a start's functions read from a callgrind file of its own:
compressed names, other objects' functions, recursion levels and valgrind's
own names."""
import importlib.util
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("startup_order", os.path.join(HERE, "startup_order.py"))
startup_order = importlib.util.module_from_spec(spec)
spec.loader.exec_module(startup_order)

# A name is given once with its number, then by the number alone, in fn=
# and cfn= lines alike; ob= sets the object of the fn= lines after it.
CALLGRIND = """version: 1
creator: callgrind-3.19.0
events: Ir
ob=(1) /opt/app/bin/orvane
fl=(1) ???
fn=(1) main
16 3
cob=(2) /usr/lib/libc.so.6
cfn=(2) memcpy
calls=1 0
16 40
cfn=(3) _ZN3app5startEv
calls=1 0
16 9
fn=(3)
1 5
fn=(4) _ZN3app4walkEv'2
1 2
fn=(5) 0x0000000000001234
1 1
fn=(6) (below main)
1 1
ob=(2)
fn=(2)
1 40
fn=(7) _ZN3lib6helperEv
1 4
ob=(1)
fn=(4)
1 1
fn=(8) _ZN3app4walkEv
1 2
"""


class ExecutedFunctions(unittest.TestCase):
    def test_the_executables_functions_once_each_in_the_order_first_met(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "callgrind.out")
            with open(path, "w", encoding="utf-8") as out:
                out.write(CALLGRIND)
            names = startup_order.executed_functions(path, "orvane")
        self.assertEqual(names, ["main", "_ZN3app5startEv", "_ZN3app4walkEv"])


if __name__ == "__main__":
    unittest.main()
