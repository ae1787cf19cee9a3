#!/usr/bin/env python3
"""Checks that no static handle to a scene object outlives its world: a manager's `Instance` (or any
static engine::Ref) in engine/ or game/ is an engine::InstanceRef, whose value each world keeps for
itself, so that two runtimes in one process each have their own managers. A plain static Ref would be
shared by every world of the process: a second runtime's manager would find the first's registered.

    tools/check_run_state.py [--root DIR]

Prints one line per static Ref, with its file and line, and exits 1 if there is any; exits 0 otherwise.
"""
import argparse
import re
import sys
from pathlib import Path

# A static variable of a Ref type; a static function that returns one is no state.
STATIC_REF = re.compile(r"\bstatic\s+(?:inline\s+)?(?:engine::)?Ref\s*<[^;()]*>\s*\w+\s*(?:;|=|\{)")
SOURCE_SUFFIXES = {".h", ".cpp"}


def static_refs(root):
    found = []
    for top in ("engine", "game"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                code = line.split("//", 1)[0]
                if STATIC_REF.search(code):
                    found.append(f"{path.relative_to(root)}:{number}: a static Ref is shared by every world; "
                                 "make it an engine::InstanceRef")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the source tree to check (default: this one)")
    args = parser.parse_args()
    found = static_refs(args.root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
