#!/usr/bin/env python3
"""The interface's own cut of its sans face: the glyphs the interface itself draws.

The system's CJK sans face holds some 65,000 glyphs; opening it costs memory and start-up time
for every page of it the program touches, while the interface draws about 1,200 characters. This
tool cuts those glyphs out of the installed face, with its metrics and layout tables, under a
family name of its own. The program puts that family just ahead of the full face in its font
list, so anything else (a learner's article title, an uncommon character) still falls back to
the full face, drawn alike.

  interface_font.py characters --out FILE SOURCE_DIR... --catalog JSON...
      Writes the characters the interface draws (every non-ASCII character of the sources, and
      the titles, authors and names of the built-in content), sorted; leaves FILE untouched when
      it already holds them, so that nothing after it runs again.
  interface_font.py cut --font FILE --index N --characters FILE --family NAME --out FILE
      Cuts face N of the font collection FILE down to those characters (plus Latin, general
      punctuation, CJK punctuation and full-width forms) and names it NAME.
"""
import argparse
import json
import os
import sys

# Always kept: Latin-1, general punctuation, arrows and symbols the interface uses, CJK
# punctuation, full-width forms.
RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x2000, 0x206F), (0x2190, 0x21FF), (0x2460, 0x24FF),
          (0x25A0, 0x25FF), (0x2600, 0x27BF), (0x3000, 0x303F), (0xFF00, 0xFFEF)]
CATALOG_KEYS = {"title", "subtitle", "shortTitle", "author", "dynasty", "form", "name"}


def source_characters(directories):
    found = set()
    for directory in directories:
        for root, _, files in os.walk(directory):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(root, name), encoding="utf-8") as f:
                        found.update(c for c in f.read() if ord(c) > 0x7E)
    return found


def catalog_characters(paths):
    found = set()

    def walk(value, key=None):
        if isinstance(value, dict):
            for k, v in value.items():
                walk(v, k)
        elif isinstance(value, list):
            for v in value:
                walk(v, key)
        elif isinstance(value, str) and key in CATALOG_KEYS:
            found.update(c for c in value if ord(c) > 0x7E)

    for path in paths:
        with open(path, encoding="utf-8") as f:
            walk(json.load(f))
    return found


def characters(args):
    text = "".join(sorted(source_characters(args.sources) | catalog_characters(args.catalog)))
    text += "\n"
    if os.path.exists(args.out):
        with open(args.out, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


def cut(args):
    from fontTools import subset
    from fontTools.ttLib import TTFont

    with open(args.characters, encoding="utf-8") as f:
        wanted = {ord(c) for c in f.read() if c != "\n"}
    for low, high in RANGES:
        wanted.update(range(low, high + 1))

    font = TTFont(args.font, fontNumber=args.index, lazy=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = True  # the whole face draws with its hints: so does the cut
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=wanted)
    subsetter.subset(font)

    # A family of its own, so that it never stands in for the whole face.
    style = font["name"].getDebugName(2) or "Regular"
    names = font["name"]
    for name_id in (1, 2, 3, 4, 6, 16, 17, 21, 22):
        names.removeNames(nameID=name_id)
    for platform in ((3, 1, 0x409), (1, 0, 0)):
        names.setName(args.family, 1, *platform)
        names.setName(style, 2, *platform)
        names.setName("%s %s" % (args.family, style), 4, *platform)
        names.setName("%s-%s" % (args.family.replace(" ", ""), style), 6, *platform)
        names.setName("%s %s; cut for the interface" % (args.family, style), 3, *platform)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = ["%s-%s" % (args.family.replace(" ", ""), style)]
        top = cff.topDictIndex[0]
        for field in ("FamilyName", "FullName"):
            if hasattr(top, field):
                setattr(top, field, args.family if field == "FamilyName"
                        else "%s %s" % (args.family, style))
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    font.save(args.out)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    chars = commands.add_parser("characters")
    chars.add_argument("--out", required=True)
    chars.add_argument("--catalog", nargs="*", default=[])
    chars.add_argument("sources", nargs="+")
    cutting = commands.add_parser("cut")
    cutting.add_argument("--font", required=True)
    cutting.add_argument("--index", type=int, default=0)
    cutting.add_argument("--characters", required=True)
    cutting.add_argument("--family", required=True)
    cutting.add_argument("--out", required=True)
    args = parser.parse_args()
    return characters(args) if args.command == "characters" else cut(args)


if __name__ == "__main__":
    sys.exit(main())
