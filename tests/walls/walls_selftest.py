#!/usr/bin/env python3
"""The checks of the door's wall and of the floors find what they must, in every shape a grep missed.

Usage: walls_selftest.py door SCRIPTS_DIR CXX NM | walls_selftest.py floors SCRIPTS_DIR
Each row builds a small object or source tree in a scratch folder, runs the check on it and looks for the line that
names the row's source (or for none, in a row that must pass).
"""

import subprocess
import sys
import tempfile
from pathlib import Path

# (source the object stands for, its code, the family the wall names; None when the row must pass)
DOOR_ROWS = [
    ("src/games/Fopen.cpp", '#include <cstdio>\nvoid* f() { return std::fopen("a", "rb"); }', "file opens and reads"),
    ("src/games/Stream.cpp", '#include <fstream>\nbool f() { std::ifstream in("a"); return in.good(); }',
     "file opens and reads"),
    ("src/games/RwFile.cpp", 'extern "C" void* SDL_RWFromFile(const char*, const char*);\n'
     '#define OPEN(p) SDL_RWFromFile(p, "rb")\nvoid* f() { return OPEN("a"); }', "file opens and reads"),
    ("src/games/LoadFile.cpp", 'extern "C" void* SDL_LoadFile(const char*, unsigned long*);\n'
     'void* f() { return SDL_LoadFile("a", nullptr); }', "SDL's file decoders"),
    ("src/games/Xml.cpp", 'namespace pugi { struct xml_document { int load_file(const char*); }; }\n'
     'int f(pugi::xml_document& d) { return d.load_file("a"); }', "pugixml's loads"),
    ("src/games/Font.cxx", 'extern "C" void* TTF_OpenFont(const char*, int);\nvoid* f() { return TTF_OpenFont("a", 9); }',
     "font opens"),
    ("src/games/Quick.cpp", 'extern "C" void* Mix_QuickLoad_WAV(unsigned char*);\n'
     'const char* u = "http://x"; void* f() { return Mix_QuickLoad_WAV((unsigned char*)u); }', "SDL_mixer's loaders"),
    ("src/net/Inflate.cpp", '#include "raw.inl"\nint f() { return raw(); }', "inflate"),
    ("engine/door/PlistDoor.cpp", 'extern "C" void* png_create_read_struct(const char*, void*, void*, void*);\n'
     'void* f() { return png_create_read_struct("1", 0, 0, 0); }', "libpng's reader"),
    ("engine/render/PngDecode.cpp", 'extern "C" void* png_create_read_struct(const char*, void*, void*, void*);\n'
     'void* f() { return png_create_read_struct("1", 0, 0, 0); }', None),
]
INLINE_HEADER = 'extern "C" int inflate(void*, int);\ninline int raw() { return inflate(nullptr, 0); }\n'

# (file, its text, the arrow the floors name; None when it must pass). Headers every row may include stand beside.
FLOOR_HEADERS = ["src/scenes/LoginScene.h", "src/topics/TopicLayer.h", "src/lesson/VideoLayer.h", "src/net/Http.h",
                 "src/games/GameLayer.h", "src/tools/BoardRows.h"]
FLOOR_ROWS = [
    ("src/lesson/Relative.cpp", '#include "../scenes/LoginScene.h"', "lesson -> scenes"),
    ("src/net/Spaced.cpp", '#  include "scenes/LoginScene.h"', "net -> scenes"),
    ("src/games/NewScene.cpp", '#include "scenes/LoginScene.h"', "games -> scenes"),
    ("src/net/Topic.cpp", '#include "topics/TopicLayer.h"', "net -> topics"),
    ("src/net/Lesson.cpp", '#include "lesson/VideoLayer.h"', "net -> lesson"),
    ("src/common/Angled.inl", '#include <net/Http.h>', "common -> net"),
    ("src/tools/Macro.cpp", '#define NAME "lesson/VideoLayer.h"\n#include NAME', "an include the floors cannot read"),
    ("engine/scene/Up.cpp", '#include "../../src/net/Http.h"', "engine -> net"),
    ("src/scenes/Down.cpp", '#include "../games/GameLayer.h"\n#include "net/Http.h"', None),
    ("src/tools/Beside.cpp", '#include "BoardRows.h"', None),
]


def judge(out: str, rows: list, check: str) -> list:
    """A line for each row whose source the check's output does not name as the row expects."""
    failures = []
    for source, _, expected in rows:
        named = [line for line in out.splitlines() if line.startswith(source + ":") and "any more" not in line]
        if expected and not any(expected in line for line in named):
            failures.append(f"{source}: {check} did not find {expected}")
        if not expected and named:
            failures.append(f"{source}: {check} refused what is allowed: {named}")
    return failures


def door(scripts: Path, cxx: str, nm: str, scratch: Path) -> list:
    (scratch / "raw.inl").write_text(INLINE_HEADER)
    listing = []
    for source, code, _ in DOOR_ROWS:
        folder, _, file = source.partition("/")
        obj = scratch / folder / "CMakeFiles/lib.dir" / (file + ".o")
        obj.parent.mkdir(parents=True, exist_ok=True)
        (scratch / "row.cpp").write_text(code + "\n")
        subprocess.run([cxx, "-std=c++20", "-O2", "-I", str(scratch), "-c", str(scratch / "row.cpp"), "-o", str(obj)],
                       check=True)
        listing.append(str(obj))
    (scratch / "lib.objects").write_text("\n".join(listing) + "\n")
    command = [sys.executable, str(scripts / "check-door-wall.py"), "--nm", nm, str(scratch), str(scratch / "lib.objects")]
    return judge(subprocess.run(command, capture_output=True, text=True).stdout, DOOR_ROWS, "the wall")


def floors(scripts: Path, scratch: Path) -> list:
    for path, text in [(header, "#pragma once") for header in FLOOR_HEADERS] + [row[:2] for row in FLOOR_ROWS]:
        (scratch / path).parent.mkdir(parents=True, exist_ok=True)
        (scratch / path).write_text(text + "\n")
    command = [sys.executable, str(scripts / "check-floors.py"), str(scratch)]
    return judge(subprocess.run(command, capture_output=True, text=True).stdout, FLOOR_ROWS, "the floors")


def main(argv: list) -> int:
    with tempfile.TemporaryDirectory() as scratch:
        if argv[0] == "door":
            failures = door(Path(argv[1]), argv[2], argv[3], Path(scratch))
        else:
            failures = floors(Path(argv[1]), Path(scratch))
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
