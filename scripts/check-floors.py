#!/usr/bin/env python3
"""The floors of src/ run one way: a folder includes only the folders below it that the table below allows.

Every include of every file under src/ and engine/ (whatever its suffix, however the line is spaced) is resolved the way the
compiler finds it (a quoted name beside the file first, then src/, then engine/) to the folder that holds it. Fails,
naming file:line and the arrow, for an arrow the table does not hold, an include it cannot read (a macro) and a folder
of src/ with no row. Usage: check-floors.py [root]
"""

import re
import sys
from pathlib import Path

# Each floor and the floors it may include, each arrow with its reason. Lower floors reach higher ones only through
# common/Routes.h, which start-up fills in.
ARROWS = {
    "common": {},
    "net": {"common": "the services use the shared data, paths and routes"},
    "tools": {
        "common": "the shared widgets and data",
        "net": "a tool shows the lecture's downloaded files",
    },
    "lesson": {
        "common": "the shared widgets and data",
        "net": "downloads, requests and the lecture's movies",
    },
    "topics": {
        "common": "the shared widgets, data and the topic data service",
        "lesson": "a page shows the lesson's rest pop-up",
    },
    "games": {
        "common": "the shared widgets and data",
        "net": "question lists and their pictures and sounds",
        "tools": "the game's frame opens the music and rank tools",
        "lesson": "a game shows the lesson's download box",
    },
    "scenes": {floor: "a screen puts together everything below it"
               for floor in ("common", "net", "tools", "lesson", "topics", "games")},
    "app": {floor: "start-up makes the first screen and installs the routes" for floor in ("common", "scenes")},
    # The engine is below every floor of src/.
    "engine": {},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*(.*?)\s*$')
NAMED = re.compile(r'^(?:"([^"]+)"|<([^>]+)>)')


def resolve(root: Path, source: Path, name: str, quoted: bool):
    """The file an include names, from the root, or None when it is none of the program's or engine's."""
    folders = ([source.parent] if quoted else []) + [root / "src", root / "engine"]
    for folder in folders:
        candidate = (folder / name).resolve()
        if candidate.is_file():
            return candidate
    return None


def floor_of(root: Path, path: Path):
    """The floor (folder of src/) that holds path, "" for a file at src/ itself, None outside src/."""
    try:
        parts = path.resolve().relative_to((root / "src").resolve()).parts
    except ValueError:
        return None
    return parts[0] if len(parts) > 1 else ""


def check(root: Path) -> list:
    failures = []
    sources = sorted((root / "src").rglob("*")) + sorted((root / "engine").rglob("*"))
    for source in sources:
        if not source.is_file() or source.name == "CMakeLists.txt":
            continue
        rel = source.relative_to(root).as_posix()
        here = "engine" if rel.startswith("engine/") else floor_of(root, source)
        if here not in ARROWS:
            failures.append(f"{rel}: folder '{here}' has no floor in {__file__}")
            continue
        lines = source.read_text(errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            named = NAMED.match(match.group(1))
            if not named:
                failures.append(f"{rel}:{number}: an include the floors cannot read: {line.strip()}")
                continue
            target = resolve(root, source, named.group(1) or named.group(2), named.group(1) is not None)
            there = floor_of(root, target) if target else None
            if there is None or there == here:
                continue
            if there not in ARROWS[here]:
                allowed = ", ".join(ARROWS[here]) or "nothing"
                failures.append(f"{rel}:{number}: {here} -> {there or 'src'} ({named.group(0)}) is no arrow of the "
                                f"floors: {here} includes {allowed}")
    return failures


def main(argv: list) -> int:
    root = Path(argv[0] if argv else Path(__file__).resolve().parent.parent)
    if not (root / "src").is_dir():
        print(f"check-floors: no src/ under {root}", file=sys.stderr)
        return 2
    failures = check(root)
    for line in failures:
        print(line)
    if failures:
        print("check-floors: includes against the floors (above); reach a higher floor through common/Routes.h",
              file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
