#!/usr/bin/env python3
"""Checks that includes point down the layers: engine/ includes nothing of game/, and each folder of
game/ includes only itself and the folders its library links in game/CMakeLists.txt (and what those
link in turn). The linker already refuses an upward call into a .cpp; this also catches one through an
inline member or a template in a header, which links without a trace. It also checks that engine/ names
nothing of the game: none of the game's words (whole words, any case) and none of the names of the
models game/art registers (whole words, as spelled there).

    tools/check_layers.py [--root DIR]

Prints one line per include that points up and per game word in the engine, and exits 1 if there is
any; exits 0 when all point down.
"""
import argparse
import re
import sys
from pathlib import Path

FOLDER_CALL = re.compile(r"^\s*hoopstack_game_folder\((\w+)([^)]*)\)", re.MULTILINE)
INCLUDE = re.compile(r'^\s*#\s*include\s+"(game/[^"]+)"', re.MULTILINE)
# Made by the build from the build's settings: every folder may read it.
SHARED_HEADERS = {"game/build_settings.h"}
SOURCE_SUFFIXES = {".h", ".cpp"}
# Words of the game's own world, which the engine's code and comments do without.
GAME_WORDS = ("basket", "basketball", "hoop", "rim", "rack", "vacuum", "belt", "oil", "finale", "multiplier",
              "juggler")
# The game's model names, as game/art registers them.
MODEL_TABLE = Path("game") / "art" / "game_models.cpp"
MODEL_NAMES = re.compile(r"kModelNames\s*=\s*\{([^}]*)\}")


def folder_links(cmake_text):
    """Each game folder's library and the game folders it links, as stated by hoopstack_game_folder."""
    links = {}
    for folder, deps in FOLDER_CALL.findall(cmake_text):
        links[folder] = {dep[len("game_"):] for dep in deps.split() if dep.startswith("game_")}
    return links


def reachable(links):
    """For each folder, itself and every folder its library reaches through what it links."""
    result = {}
    for start in links:
        seen, todo = {start}, [start]
        while todo:
            for dep in links.get(todo.pop(), ()):
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        result[start] = seen
    return result


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def upward_includes(root):
    """(file, included header, why) for every include that points up the layers."""
    cmake = root / "game" / "CMakeLists.txt"
    links = folder_links(cmake.read_text())
    if not links:
        raise SystemExit(f"{cmake}: no hoopstack_game_folder(...) call found")
    allowed = reachable(links)
    found = []
    for path in sources(root / "engine"):
        for header in INCLUDE.findall(path.read_text(errors="replace")):
            found.append((path, header, "the engine includes nothing of the game"))
    for folder in sorted(links):
        for path in sources(root / "game" / folder):
            for header in INCLUDE.findall(path.read_text(errors="replace")):
                if header in SHARED_HEADERS:
                    continue
                parts = header.split("/")
                target = parts[1] if len(parts) > 2 else None  # None: a file of game/ itself, above every folder
                if target not in allowed[folder]:
                    found.append((path, header, f"game/{folder} does not link {'game' if target is None else 'game/' + target}"))
    return found


def model_names(root):
    """The names game/art registers its models by (none if the table is not there)."""
    table = root / MODEL_TABLE
    if not table.is_file():
        return []
    found = MODEL_NAMES.search(table.read_text(errors="replace"))
    return re.findall(r'"(\w+)"', found.group(1)) if found else []


def game_words_in_engine(root):
    """(file, line number, word) for every word of the game in engine/."""
    words = re.compile(r"\b(" + "|".join(GAME_WORDS) + r")\b", re.IGNORECASE)
    names = model_names(root)
    named = re.compile(r"\b(" + "|".join(names) + r")\b") if names else None
    found = []
    for path in sources(root / "engine"):
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            for pattern in (words, named):
                if pattern:
                    found.extend((path, number, m.group(1)) for m in pattern.finditer(line))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the source tree to check (default: this checkout)")
    args = parser.parse_args(argv)
    found = upward_includes(args.root)
    for path, header, why in found:
        print(f"{path.relative_to(args.root)}: includes \"{header}\": {why}")
    words = game_words_in_engine(args.root)
    for path, number, word in words:
        print(f"{path.relative_to(args.root)}:{number}: names the game's \"{word}\": the engine knows no game word")
    if found:
        print(f"{len(found)} include(s) point up the layers", file=sys.stderr)
    if words:
        print(f"{len(words)} game word(s) in the engine", file=sys.stderr)
    if found or words:
        return 1
    print("every include points down the layers and the engine names nothing of the game")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
