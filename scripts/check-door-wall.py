#!/usr/bin/env python3
"""The door's wall: raw decoders of outside bytes are called only from the door's objects.

Reads the undefined symbols of every compiled object of the program's libraries (`nm -u -C`), so a macro, a comment, a
file suffix or a header cannot hide a call. Fails, naming the source, the symbol and its family, when an object calls a
family it is not listed for, and when a listed object no longer calls its family (drop it from the list).

Usage: check-door-wall.py [--nm NM] BUILD_DIR OBJECT_LIST...
An object list holds one object path a line (CMake writes one per library); an object built from <folder>/<file> of
the source tree lies in BUILD_DIR/<folder>/CMakeFiles/<target>.dir/<file>.o.
"""

import re
import subprocess
import sys
from pathlib import Path

# Each family of raw decoders: its name, the symbols that make it (as `nm -C` prints them, arguments cut off) and the
# sources whose objects may call it, each with why. A new door file goes into the families it calls.
FAMILIES = [
    ("SDL_image's loaders", r"IMG_Load\w*|IMG_Read\w*", {
        # none: pictures are decoded with libpng and libjpeg under their own limits
    }),
    ("SDL_mixer's loaders", r"Mix_Load\w*|Mix_QuickLoad\w*", {
        "engine/door/SoundDoor.cpp": "the sound door: checks, decodes and opens sounds for the mixer",
    }),
    ("SDL's file decoders", r"SDL_Load(WAV|BMP|File)\w*", {
        "engine/door/WavFile.cpp": "decodes a WAV cut to its file",
    }),
    ("libpng's reader", r"png_\w+", {
        "engine/render/PngDecode.cpp": "the picture door's bounded libpng reader",
    }),
    ("libjpeg's reader", r"jpeg_\w+|tj3?[A-Z]\w*", {
        "engine/render/JpegDecode.cpp": "the picture door's bounded libjpeg reader",
    }),
    ("mpg123", r"mpg123_\w+", {
        "engine/door/SoundDoor.cpp": "measures an MP3 past its tags",
    }),
    ("font opens", r"TTF_Open\w*|FT_(New|Open)_\w+", {
        "engine/door/FontDoor.cpp": "opens the program's own fonts, a few faces at a time",
    }),
    ("SDL_ttf's renders", r"TTF_Render\w*", {
        "engine/door/TextDoor.cpp": "renders text into a surface it measured",
    }),
    ("pugixml's loads", r"pugi::xml_document::load\w*", {
        "engine/door/PlistDoor.cpp": "reads property lists under their byte, node and depth caps",
    }),
    ("minizip", r"unz[A-Z]\w*", {
        "src/net/ZipExtractor.cpp": "the archive door: opens archives, their entries bounded",
        "src/net/ZipInflater.cpp": "reads an entry's bytes for the archive door, cut at its declared size",
    }),
    ("inflate", r"inflate\w*|uncompress\w*|gz(open|dopen|read|fread|gets|getc)\w*|libdeflate_\w*decompress\w*", {
        "src/net/ZipInflater.cpp": "inflates an archive's entries, each cut at its declared size",
    }),
    ("file opens and reads",
     r"f?open(64)?|freopen(64)?|openat(64)?|__open(at)?\w*|read|pread(64)?|readv|fread(_unlocked)?|mmap(64)?"
     r"|__(read|pread(64)?|fread(_unlocked)?)_chk"
     r"|std::basic_filebuf<.*>::open|std::basic_i?fstream<.*|SDL_RWFrom(File|FP)", {
         "engine/door/FileDoor.cpp": "the door's whole-file read under its caller's cap",
         "engine/door/SoundDoor.cpp": "reads a sound's first bytes for its format",
         "engine/door/WavFile.cpp": "reads a WAV's chunk headers and its data for the sound door",
         "engine/render/ImageDecoder.cpp": "opens a picture for the picture door's check and decode",
         "src/net/MovieFile.cpp": "reads a movie's first bytes to check its container",
         "src/net/ZipMapping.cpp": "maps an archive read-only for the archive door",
         "src/net/ZipExtractor.cpp": "creates the files it unpacks (writes only)",
         "engine/platform/WholeFile.cpp": "creates a file it writes whole (writes only)",
         "engine/platform/FileUtils.cpp": "creates a file it writes (writes only)",
         "engine/network/DownloadJob.cpp": "creates a download's temporary file (writes only)",
     }),
    ("FileUtils' whole-file reads", r"engine::FileUtils::get(String|Data|ValueMap|ValueVector)FromFile", {
        "src/common/PlistManager.cpp": "reads the program's property lists",
    }),
]

OBJECT_PATH = re.compile(r"^(?:(.*)/)?CMakeFiles/[^/]+\.dir/(.*)\.o$")


def source_of(build: Path, obj: Path) -> str:
    """The source path, from the root of the tree, that an object was built from."""
    try:
        rel = obj.resolve().relative_to(build.resolve()).as_posix()
    except ValueError:
        rel = obj.as_posix()
    match = OBJECT_PATH.match(rel)
    if not match:
        return rel
    folder, file = match.groups()
    return f"{folder}/{file}" if folder else file


def undefined_symbols(nm: str, obj: Path) -> set:
    out = subprocess.run([nm, "-u", "-C", str(obj)], capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("U "):
            names.add(line[2:].split("(")[0].strip())
    return names


def check(nm: str, build: Path, objects: list) -> list:
    """Failure lines; none when the wall holds."""
    families = [(name, re.compile(pattern), allowed) for name, pattern, allowed in FAMILIES]
    failures = []
    used = set()
    seen = set()
    for obj in objects:
        source = source_of(build, obj)
        seen.add(source)
        for symbol in sorted(undefined_symbols(nm, obj)):
            for name, pattern, allowed in families:
                if not pattern.fullmatch(symbol):
                    continue
                if source in allowed:
                    used.add((name, source))
                else:
                    failures.append(f"{source}: calls {symbol} ({name}) outside the door")
    for name, _, allowed in families:
        for source in allowed:
            if source in seen and (name, source) not in used:
                failures.append(f"{source} calls no {name} any more: drop it from that family in {__file__}")
            elif source not in seen:
                failures.append(f"{source} is built into no library checked: drop it from {name} in {__file__}")
    return failures


def main(argv: list) -> int:
    nm = "nm"
    if len(argv) > 2 and argv[0] == "--nm":
        nm, argv = argv[1], argv[2:]
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = Path(argv[0])
    objects = []
    for listing in argv[1:]:
        objects += [Path(line) for line in Path(listing).read_text().split() if line.endswith(".o")]
    if not objects:
        print("check-door-wall: no objects listed", file=sys.stderr)
        return 2
    missing = [str(obj) for obj in objects if not obj.is_file()]
    if missing:
        print("check-door-wall: not built yet: " + " ".join(missing), file=sys.stderr)
        return 2
    failures = check(nm, build, objects)
    for line in failures:
        print(line)
    if failures:
        print("check-door-wall: raw decoders outside the door (above); read through engine/door/, or list a new "
              "door file in its families at the top of this script", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
