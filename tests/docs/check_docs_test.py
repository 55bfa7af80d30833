#!/usr/bin/env python3
"""The documents' check sees each fault it is there for: run on small fixture trees, it passes a
tree whose documents are true and fails, naming the fault, for a broken link or heading, a variable read
without a row, a row naming a variable nothing reads, and a named script that does not exist.

    python3 tests/docs/check_docs_test.py [path/to/check_docs.py]
"""

import importlib.util
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

CHECKER = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "scripts" / "check_docs.py")
spec = importlib.util.spec_from_file_location("check_docs", CHECKER)
check_docs = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_docs)

ENVIRONMENT = """\
# Environment variables

## Read by the program, its tools and tests

| name | values | default | what it changes | who sets it |
|---|---|---|---|---|
{rows}
## Read only by the libraries underneath

| name | read by | used here for |
|---|---|---|
| `LP_NUM_THREADS` | Mesa | threads |
"""

# Every way the code reads a variable, each once.
CODE = {
    "src/a/Direct.cpp": 'char const* const v = std::getenv("GAME_DIRECT");\n',
    "src/a/Named.h": 'static constexpr char const* VARIABLE = "GAME_NAMED";\n',
    "src/a/Named.cpp": 'char const* const v = std::getenv(clNamed::VARIABLE);\n',
    "src/a/Port.cpp": 'std::string const variable = "GAME_PORT" + std::to_string(port);\n'
                      'char const* const path = std::getenv(variable.c_str());\n',
    "src/a/Helper.cpp": 'int EnvironmentInt(char const* name, int fallback) {\n'
                        '    char const* const text = std::getenv(name);\n    return 0;\n}\n'
                        'int Place() { return EnvironmentInt("GAME_HELPED", 1); }\n',
    "tests/a/Scoped_test.cpp": 'class clScopedEnvironment {\npublic:\n'
                               '    clScopedEnvironment(char const* name, char const* value) : m_name(name) {\n'
                               '        if (char const* const old = std::getenv(name)) m_old = old;\n    }\n};\n'
                               'TEST(A, B) { clScopedEnvironment const pilot("GAME_SCOPED", "1"); }\n',
    "scripts/run.sh": 'export GAME_SHELL=${GAME_SHELL:-1}\n',
}
ROWS = ["GAME_DIRECT", "GAME_NAMED", "GAME_PORT<N>", "GAME_HELPED", "GAME_SCOPED", "GAME_SHELL"]


class Fixture:
    """A tree whose documents are true to its code; a case then breaks one thing."""

    def __init__(self, directory):
        self.root = Path(directory)
        for name, text in CODE.items():
            self.write(name, text)
        self.write("README.md", "See [playing](docs/playing.md), ![attract](docs/images/a.png) and "
                                "[the web](https://example.org). Run `bash scripts/run.sh`.\n")
        self.write("docs/playing.md", "Back to the [README](../README.md); "
                                      "[variables](environment.md#read-by-the-program-its-tools-and-tests).\n")
        self.write("docs/images/a.png", "")
        self.rows(ROWS)

    def write(self, name, text):
        path = self.root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")

    def rows(self, names):
        rows = "".join(f"| `{name}` | 1 | unset | something | you |\n" for name in names)
        self.write("docs/environment.md", ENVIRONMENT.format(rows=rows))

    def faults(self):
        return check_docs.check(self.root)


class CheckDocs(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.fixture = Fixture(self.directory.name)

    def tearDown(self):
        self.directory.cleanup()

    def assertOneFault(self, *words):
        faults = self.fixture.faults()
        self.assertEqual(1, len(faults), faults)
        for word in words:
            self.assertIn(word, faults[0])

    def test_a_tree_whose_documents_are_true_passes(self):
        self.assertEqual([], self.fixture.faults())

    def test_every_way_the_code_reads_a_variable_is_seen(self):
        variables, unresolved = check_docs.read_variables(self.fixture.root)
        self.assertEqual(sorted(ROWS), sorted(variables))
        self.assertEqual([], unresolved)

    def test_a_link_to_a_missing_file_fails(self):
        self.fixture.write("docs/playing.md", "See [the boards](boards.md).\n")
        self.assertOneFault("docs/playing.md:1", "boards.md")

    def test_a_link_to_a_missing_heading_fails(self):
        self.fixture.write("docs/playing.md", "Back to the [README](../README.md#the-two-commands).\n")
        self.fixture.write("README.md", "# Street racer\n\n## The two commands\n\nSee [keys](docs/playing.md#keys).\n")
        self.assertOneFault("README.md:5", "docs/playing.md#keys", "no heading")

    def test_a_picture_that_is_missing_fails(self):
        (self.fixture.root / "docs/images/a.png").unlink()
        self.assertOneFault("README.md:1", "docs/images/a.png")

    def test_a_variable_read_without_a_row_fails(self):
        self.fixture.write("src/a/New.cpp", 'auto v = getenv("GAME_NEW");\n')
        self.assertOneFault("src/a/New.cpp:1", "GAME_NEW", "has no row")

    def test_a_variable_a_script_reads_without_a_row_fails(self):
        self.fixture.write("scripts/battle.sh", 'group=${GAME_GROUP:-1}\n')
        self.assertOneFault("scripts/battle.sh:1", "GAME_GROUP")

    def test_a_row_naming_a_variable_nothing_reads_fails(self):
        self.fixture.rows(ROWS + ["GAME_GONE"])
        self.assertOneFault("docs/environment.md", "GAME_GONE", "nothing reads it")

    def test_the_libraries_table_is_not_held_to_the_code(self):
        self.assertNotIn("LP_NUM_THREADS", " ".join(self.fixture.faults()))

    def test_a_read_of_an_unknown_shape_fails(self):
        self.fixture.write("src/a/Odd.cpp", 'auto v = getenv(Names()[2]);\n')
        self.assertOneFault("src/a/Odd.cpp:1", "cannot tell")

    def test_a_named_script_that_does_not_exist_fails(self):
        self.fixture.write("docs/playing.md", "Run `bash scripts/gone.sh` first.\n")
        self.assertOneFault("docs/playing.md:1", "scripts/gone.sh")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
