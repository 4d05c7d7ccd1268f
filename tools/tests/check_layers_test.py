#!/usr/bin/env python3
"""The layer guard of ./test on small trees of its own.

An include of a layer above the file's own, or of a deliverable beside it, fails the guard and is
named by file and line; an include of a layer below passes, and so does anything a test includes.

Usage: check_layers_test.py <tools/check-layers.py>
"""
import os
import subprocess
import sys
import tempfile
import unittest

GUARD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""

# Each case: its name, the file and the header it includes, and whether the guard passes.
CASES = [
    ("the model includes a view", "app/model/Calc.cpp", "app/views/View.h", False),
    ("a view includes the model", "app/views/View.cpp", "app/model/Doc.h", True),
    ("an editor includes a view", "app/editors/Editor.cpp", "app/views/View.h", True),
    ("a view includes an editor on the row above", "app/views/View.cpp", "app/editors/Editor.h",
     False),
    ("the printing includes the engine's interface", "app/printing/Desk.cpp",
     "fvegn30/FolvoReport.h", True),
    ("the printing includes the engine's code", "app/printing/Desk.cpp",
     "engine/model/FolvoReport.h", False),
    ("a view includes the engine's interface", "app/views/View.cpp", "fvegn30/FolvoReport.h",
     False),
    ("the engine includes the designer's code", "engine/model/Report.cpp",
     "fvdes/model/DesignElement.h", False),
    ("the designer includes fvreuse", "fvdes/model/Design.h",
     "reuse/FVException.h", True),
    ("a platform library includes one on its own row", "platform/ui/Window.cpp",
     "platform/data/Database.h", False),
    ("the objects of platform/mfc include its framework", "platform/mfc/Archive.cpp",
     "platform/mfc/WinApp.h", False),
    ("the framework includes the objects beside it", "platform/mfc/WinApp.cpp",
     "platform/mfc/Archive.h", True),
    ("the platform includes the application", "platform/base/File.cpp", "app/model/LombDoc.h",
     False),
    ("a test reaches across", "app/model/tests/CalcTest.cpp", "app/views/View.h", True),
]


def run_guard(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        return subprocess.run([sys.executable, GUARD, "--root", root], capture_output=True,
                              text=True)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, path, header, passes in CASES:
            with self.subTest(name):
                text = f'// {name}\n#include <vector>\n#include "{header}"\n'
                out = run_guard({path: text})
                said = out.stdout + out.stderr
                self.assertEqual(out.returncode == 0, passes, said)
                if not passes:
                    self.assertIn(f"{path}:3 includes {header}", said)

    def test_every_fault_is_named(self):
        out = run_guard({
            "app/model/Calc.cpp": '#include "app/views/View.h"\n#include "app/shell/Frame.h"\n',
            "app/views/View.cpp": '#include "app/model/Doc.h"\n',
        })
        self.assertNotEqual(out.returncode, 0)
        self.assertIn("app/model/Calc.cpp:1 includes app/views/View.h, of lomb_views", out.stderr)
        self.assertIn("app/model/Calc.cpp:2 includes app/shell/Frame.h, of lomb_shell", out.stderr)
        self.assertIn("2 includes of a layer above or beside their own", out.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
