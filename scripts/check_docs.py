#!/usr/bin/env python3
"""Keeps the documents true to the code: python3 scripts/check_docs.py [ROOT]

Checks, under ROOT (the repository's root by default):
  - every relative link and picture of README.md and docs/*.md names a file that exists, and a
    link to a heading of a Markdown file names one it has;
  - every environment variable the code reads (src/, tools/, bench/, tests/, and the shell scripts
    with ${NAME:-...} or ${NAME+...}) has a row in the
    table of docs/environment.md, and every row of that table names a variable the code reads;
  - every script the documents name (scripts/..., tests/..., tools/... ending in .sh, .py or .pl)
    exists.
Prints one line per fault and ends with status 1 when there is any, 0 otherwise.

How the code reads a variable, as this project writes it:
  getenv("NAME")                        the name itself;
  getenv(CONSTANT)                      CONSTANT = "NAME" in the same file or its header;
  getenv(name.c_str()) with             name = "PREFIX" + ...: a numbered family, PREFIX<N>;
  getenv(parameter) in Helper(...)      every Helper("NAME", ...) call in that file.
A read of any other shape is a fault too, so that a new way of reading one is looked at.
"""

import re
import sys
from pathlib import Path

CODE_DIRS = ("src", "tools", "bench", "tests")
CODE_SUFFIXES = {".cpp", ".h", ".c", ".hpp", ".cc"}
# The table of docs/environment.md that the check holds to the code: the rows under this heading,
# up to the next heading. Variables the libraries read (Mesa, SDL) stand under another heading.
ENV_HEADING = "## Read by the program, its tools and tests"

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
SCRIPT = re.compile(r"(?<![\w./-])((?:scripts|tests|tools)/[\w./-]*[\w-]\.(?:sh|py|pl))\b")
GETENV = re.compile(r"\bgetenv\s*\(\s*([^()]*(?:\([^()]*\))?[^()]*)\)")
SHELL_READ = re.compile(r"\$\{([A-Z][A-Z0-9_]*)(?::-|-|:\+|\+)")


def documents(root):
    docs = sorted((root / "docs").glob("**/*.md")) if (root / "docs").is_dir() else []
    readme = root / "README.md"
    return ([readme] if readme.is_file() else []) + docs


def broken_links(root):
    faults = []
    for document in documents(root):
        text = document.read_text(encoding="utf-8")
        for number, line in enumerate(text.splitlines(), 1):
            for target in LINK.findall(line):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target) or target.startswith("#"):
                    continue
                path, _, anchor = target.partition("#")
                named = (document.parent / path) if path else document
                if not named.exists():
                    faults.append(f"{document.relative_to(root)}:{number}: the link {target} names no file")
                elif anchor and named.suffix == ".md" and anchor not in anchors(named):
                    faults.append(f"{document.relative_to(root)}:{number}: the link {target} names no heading")
    return faults


def anchors(document):
    """The anchors a Markdown viewer gives the document's headings: lower case, punctuation
    dropped, spaces as hyphens."""
    found = set()
    for line in document.read_text(encoding="utf-8").splitlines():
        heading = re.match(r"^#+\s+(.*?)\s*$", line)
        if heading:
            slug = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
            found.add(slug)
    return found


def missing_scripts(root):
    faults = []
    for document in documents(root):
        text = document.read_text(encoding="utf-8")
        for number, line in enumerate(text.splitlines(), 1):
            for script in SCRIPT.findall(line):
                if not (root / script).is_file():
                    faults.append(f"{document.relative_to(root)}:{number}: the script {script} does not exist")
    return faults


def code_files(root):
    for directory in CODE_DIRS:
        base = root / directory
        if base.is_dir():
            for path in sorted(base.rglob("*")):
                if path.suffix in CODE_SUFFIXES and path.is_file():
                    yield path


def companion_text(path):
    """The file and its header (or source), where a constant it passes may be defined."""
    texts = [path.read_text(encoding="utf-8", errors="replace")]
    for suffix in (".h", ".cpp"):
        other = path.with_suffix(suffix)
        if other != path and other.is_file():
            texts.append(other.read_text(encoding="utf-8", errors="replace"))
    return "\n".join(texts)


def read_variables(root):
    """{name: [where...]} of the variables the code reads, and the reads it cannot resolve."""
    variables = {}
    unresolved = []
    for path in code_files(root):
        text = path.read_text(encoding="utf-8", errors="replace")
        if "getenv" not in text:
            continue
        both = companion_text(path)
        for match in GETENV.finditer(text):
            argument = match.group(1).strip()
            line = text.count("\n", 0, match.start()) + 1
            where = f"{path.relative_to(root)}:{line}"
            names = resolve(argument, text, both)
            if not names:
                unresolved.append(f"{where}: cannot tell which variable getenv({argument}) reads")
            for name in names:
                variables.setdefault(name, []).append(where)
    # The scripts read theirs with a default or a test of being set: ${NAME:-...}, ${NAME+...}.
    for directory in ("scripts", "tests", "tools"):
        base = root / directory
        for path in sorted(base.rglob("*.sh")) if base.is_dir() else []:
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in SHELL_READ.finditer(text):
                line = text.count("\n", 0, match.start()) + 1
                variables.setdefault(match.group(1), []).append(f"{path.relative_to(root)}:{line}")
    return variables, unresolved


def resolve(argument, text, both):
    literal = re.fullmatch(r'"([A-Za-z_][A-Za-z0-9_]*)"', argument)
    if literal:
        return [literal.group(1)]
    constant = re.fullmatch(r"(?:\w+::)*([A-Z][A-Z0-9_]*)", argument)
    if constant:
        found = re.findall(r"\b" + constant.group(1) + r'\s*=\s*"([A-Za-z_][A-Za-z0-9_]*)"', both)
        return found[:1]
    variable = re.fullmatch(r"([a-z_]\w*)(?:\.c_str\(\))?", argument)
    if not variable:
        return []
    name = variable.group(1)
    family = re.findall(r"\b" + name + r'\s*=\s*"([A-Z][A-Z0-9_]*)"\s*\+', text)
    if family:
        return [family[0] + "<N>"]
    # A helper that takes the variable's name: every call of it with a literal name.
    parameter = r"\b(?:char\s+const|const\s+char)\s*\*\s*(?:const\s+)?" + name + r"\b"
    helpers = re.findall(r"\b(\w+)\s*\([^()]*" + parameter + r"[^()]*\)\s*(?:const\s*)?(?::[^{;]*)?\{", text)
    names = []
    for helper in helpers:
        # Helper("NAME", ...), or a scoped object: Helper const guard("NAME", ...).
        call = r"\b" + helper + r"(?:\s+(?:const\s+)?\w+)?\s*[({]\s*\"([A-Za-z_][A-Za-z0-9_]*)\""
        names += re.findall(call, text)
    return sorted(set(names))


def documented_variables(root):
    """{name: line} of the rows of the checked table in docs/environment.md."""
    path = root / "docs" / "environment.md"
    if not path.is_file():
        return None
    rows = {}
    inside = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("#"):
            inside = line.strip() == ENV_HEADING
            continue
        if not inside or not line.startswith("|"):
            continue
        first = line.strip("|").split("|", 1)[0].strip()
        named = re.fullmatch(r"`([A-Za-z_][A-Za-z0-9_<>]*)`", first)
        if named:
            rows[named.group(1)] = number
    return rows


def environment_faults(root):
    variables, faults = read_variables(root)
    rows = documented_variables(root)
    if rows is None:
        return faults + ["docs/environment.md is missing"]
    if not rows:
        faults.append(f"docs/environment.md: no table of variables under \"{ENV_HEADING}\"")
    for name in sorted(set(variables) - set(rows)):
        faults.append(f"{variables[name][0]}: {name} is read but has no row in docs/environment.md")
    for name in sorted(set(rows) - set(variables)):
        faults.append(f"docs/environment.md:{rows[name]}: {name} has a row but nothing reads it")
    return faults


def check(root):
    return broken_links(root) + missing_scripts(root) + environment_faults(root)


def main(arguments):
    root = Path(arguments[1]).resolve() if len(arguments) > 1 else Path(__file__).resolve().parent.parent
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_docs: {len(faults)} fault(s) in the documents of {root}")
        return 1
    print(f"check_docs: the documents of {root} are true to the code")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
