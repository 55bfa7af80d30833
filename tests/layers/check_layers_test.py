#!/usr/bin/env python3
"""The floor check of scripts/check_layers.py on small source trees written for each case."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check_layers.py")


def run_check(files):
    """Writes {path under src/: included paths} and runs the check; (exit code, stderr)."""
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        for path, includes in files.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as out:
                out.write("".join(f'#include "{i}"\n' for i in includes))
                out.write("#include <vector>\n")
        done = subprocess.run([sys.executable, SCRIPT, "--src", src], capture_output=True,
                              text=True)
        return done.returncode, done.stderr


class FloorCheck(unittest.TestCase):
    def test_an_include_of_a_higher_floor_fails_naming_file_include_and_floors(self):
        code, err = run_check({"common/clDateTime.cpp": ["common/clDateTime.h",
                                                         "system/clInputDevice.h"]})
        self.assertEqual(code, 1)
        self.assertIn("src/common/clDateTime.cpp: includes system/clInputDevice.h, "
                      "floor 12 above its own floor 1", err)

    def test_trees_that_keep_the_floors_pass(self):
        cases = {
            "same and lower floors": {"seq/clSeqA.cpp": ["seq/clSeqA.h", "game/clGame.h",
                                                         "common/clConfig.h"]},
            "an allowed exception": {"network/clNetPin.cpp": ["game/ghost/clGhostId.h"]},
            "an exception given for the folder": {"race_console/clNew.h":
                                                  ["seq/util/menu/cl2DAnimeBase.h"]},
            "a drawing file of common reaching the rendering core":
                {"common/clSpriteManager.cpp": ["draw/clDrawManager.h"],
                 "common/menu/clMenuItem.cpp": ["graphics/clRenderState.h"]},
            "the entry point": {"main.cpp": ["main/GameMain.h", "debug/clViewerCamera.h"]},
            "a path outside the folders": {"game/clGame.cpp": ["BuildPaths.h"]},
        }
        for name, files in cases.items():
            with self.subTest(name):
                code, err = run_check(files)
                self.assertEqual(code, 0, err)
                self.assertNotIn("includes", err)

    def test_an_exception_holds_only_for_the_files_it_names(self):
        cases = {
            "another file of the folder": {"system/clCoin.cpp": ["testmode/TestModeFont.h"]},
            "another include of the same file": {"network/clNetPin.cpp": ["game/clGame.h"]},
            "a plain file of common reaching the rendering core":
                {"common/clConfig.cpp": ["draw/clDrawManager.h"]},
        }
        for name, files in cases.items():
            with self.subTest(name):
                code, err = run_check(files)
                self.assertEqual(code, 1)
                self.assertIn("includes", err)

    def test_the_project_keeps_its_floors(self):
        done = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main()
