#!/usr/bin/env python3
"""Expands the compact sprite lists into the compiled-in tables of src/data/.

    python3 tools/sprite_tables/generate_sprite_tables.py           # rewrites the generated sources
    python3 tools/sprite_tables/generate_sprite_tables.py --check   # fails when they are out of date

Inputs, next to this script:
    image_list.txt  image id -> file name (compact notation, see its header)
    anime_list.txt  animation number -> .anm file name

The sizes, alpha flags and scene groups of the images and the rectangles of the UV rows are
decided here, in one place, so that the sample data generator (which reads the compiled tables)
draws every image and atlas at exactly the size the game expects.

The generated C++ is checked in; the build itself never runs Python.
"""

import itertools
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

IMAGE_ROWS = 1619
UV_ROWS = 384
ANIME_ROWS = 120
PHOTO_FIRST, PHOTO_LAST = 1604, 1618
PHOTO_W, PHOTO_H = 120, 160  # the size of a player's camera photo

IMAGE_DIR = "data/sprite/us/resource/"
IMAGE_VARIANT_DIR = "data/sprite/us-rudir_are/resource/"
ANIME_DIR = "data/anime/us/resource/"
ANIME_VARIANT_DIR = "data/anime/us-rudir_are/resource/"

# Images drawn without an alpha channel; every other image that names a file has one.
OPAQUE_IDS = {0, 1, 34, 36, 37, 322, 364, 447, 452, 590, 909, 1240}
OPAQUE_IDS |= set(range(54, 60)) | {117} | set(range(538, 542)) | set(range(PHOTO_FIRST, PHOTO_LAST + 1))

# Sizes fixed by the pictures' users (fonts, fader masks, monitor test patterns, HUD atlases).
FIXED_SIZES = {
    "Cross": (1360, 768), "Color_bar": (1360, 768), "Full_white": (1360, 768), "View_angle": (1360, 768),
    "font_11": (1024, 64),
    "font_16": (1024, 128), "font_16_B": (1024, 128), "font_16_I": (1024, 128), "font_16_black": (1024, 128),
    "font_20": (1024, 256), "font_28": (1024, 256), "font_28_black": (1024, 256),
    "black_mask": (64, 64), "white_mask": (1024, 512),
    "cp_pack_01": (1024, 1024), "cp_pack_02": (512, 1024), "cp_pack_03": (1024, 1024),
    "cp_pack_04": (1024, 1024), "cp_pack_05": (1024, 1024), "cp_pack_06": (1024, 1024),
    "cp_pack_start": (1024, 1024), "cp_pack_start_chicago": (1024, 1024),
    "cp_pack_start_london": (1024, 1024), "cp_pack_start_NY": (1024, 1024), "cp_pack_start_SF": (1024, 1024),
    "sel_car_light": (1024, 512),
    "sel_title_logo_big_1": (800, 280), "sel_title_logo_big_2": (800, 280),
}

# The remaining sizes follow the kind of picture its name tells; first match wins.
SIZE_RULES = [
    (r"^EX\d+$|^bg_image_|_bg$|_bg2$|_bg_|_bg_add$|^attract_movie_bg", (1024, 512)),
    (r"_image_|_map_|_silhouette_|_photo_\d_bg$|_window|_waku|photoflame", (512, 256)),
    (r"title|_mes|_moji|_name_|_message", (512, 128)),
    (r"_num_|_no_|_time_\d|_dot_|_spark_|_icon_|_\d$|_\d\d$", (128, 128)),
]
DEFAULT_SIZE = (256, 128)

# Screen groups, read by the scene load and free of the sprite managers; first match wins.
SCENE_FIXED = {name: 51 for name in ("Cross", "Color_bar", "Full_white", "View_angle")}
SCENE_FIXED.update({"black_mask": 44, "white_mask": 44,
                    "cp_pack_01": 2, "cp_pack_02": 2,
                    "sel_title_logo_big_1": 7, "sel_title_logo_big_2": 7})
SCENE_RULES = [
    (r"^EX\d+$", 56),
    (r"^font_", 14),
    (r"^cp_h_", 2),
    (r"^cp_|^ef_", 1),
    (r"^sel_car_", 5),
    (r"^sel_pin_|^select_pin_", 6),
    (r"^sel_title_", 7),
    (r"^sel_error_", 15),
    (r"^atr_movie_photo_", 35),
    (r"^atr_|^attract_", 3),
    (r"^sel_city_", 17),
    (r"^sel_common_atr_coin_", 37),
    (r"^sel_common_", 18),
    (r"^sel_continue_", 19),
    (r"^sel_dressup_title_", 50),
    (r"^sel_dressup_", 20),
    (r"^sel_entry_", 22),
    (r"^sel_gameover_", 40),
    (r"^sel_get_|^get_", 23),
    (r"^sel_list_", 24),
    (r"^sel_mission_", 25),
    (r"^sel_mode_", 26),
    (r"^sel_fotavi_", 27),
    (r"^sel_profile_", 28),
    (r"^sel_rule", 29),
    (r"^sel_wait_", 22),
    (r"^sel_bottom_", 31),
    (r"^sel_logo_|^sel_produced$", 9),
    (r"^sel_time_", 33),
    (r"^sel_dot_", 34),
    (r"^d_specular_", 38),
    (r"^bg_image_", 36),
]
SCENE_PHOTO = 57

# UV blocks: (first UV row, last UV row, atlas image id, cell width, cell height) in atlas pixels.
# Cells are cut left to right, then top to bottom, from a 4-pixel margin, with no gap between them.
UV_BLOCKS = [
    (2, 106, 63, 120, 64),
    (107, 124, 64, 160, 160),
    (125, 199, 65, 120, 96),
    (200, 299, 66, 100, 64),
    (300, 314, 67, 240, 128),
    (315, 328, 68, 240, 128),
    (329, 342, 187, 240, 128),
    (343, 350, 784, 480, 128),
    (351, 357, 727, 480, 128),
    (358, 367, 381, 480, 128),
    (368, 377, 382, 480, 128),
    (378, 383, 199, 240, 160),
]
UV_MARGIN = 4


def fail(message):
    sys.stderr.write("generate_sprite_tables: " + message + "\n")
    sys.exit(1)


def expand_pattern(pattern):
    """All names a pattern yields, in order."""
    parts = []
    pos = 0
    for match in re.finditer(r"\{([^}]*)\}", pattern):
        parts.append([pattern[pos:match.start()]])
        body = match.group(1)
        counted = re.fullmatch(r"(\d+)\.\.(\d+)", body)
        if counted:
            first, last = counted.group(1), counted.group(2)
            width = len(first)
            if int(last) < int(first):
                fail("counted part runs backwards: " + pattern)
            parts.append([str(n).zfill(width) for n in range(int(first), int(last) + 1)])
        else:
            parts.append(body.split(","))
        pos = match.end()
    parts.append([pattern[pos:]])
    return ["".join(choice) for choice in itertools.product(*parts)]


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                yield line


def read_image_names():
    """Row id -> (name or None, variant flag)."""
    rows = {}
    next_id = 0
    for line in read_lines(os.path.join(HERE, "image_list.txt")):
        match = re.fullmatch(r"(\d+)(?:-(\d+))? (.+)", line)
        if not match:
            fail("unreadable line: " + line)
        first = int(match.group(1))
        last = int(match.group(2) or first)
        text = match.group(3)
        if first != next_id:
            fail("ids do not follow on at %d (expected %d)" % (first, next_id))
        count = last - first + 1
        if text == "(no file)":
            entries = [(None, False)] * count
        else:
            variant = text.endswith("*")
            names = expand_pattern(text.rstrip("*"))
            if len(names) != count:
                fail("%s yields %d names for %d ids" % (text, len(names), count))
            entries = [(name, variant) for name in names]
        for offset, entry in enumerate(entries):
            rows[first + offset] = entry
        next_id = last + 1
    if next_id != IMAGE_ROWS:
        fail("the image list ends at %d, not %d" % (next_id, IMAGE_ROWS))
    names = [name for name, _ in rows.values() if name]
    if len(names) != len(set(names)):
        dupes = sorted({n for n in names if names.count(n) > 1})
        fail("duplicate image names: " + ", ".join(dupes))
    return rows


def pick(rules, name, fallback):
    for pattern, value in rules:
        if re.search(pattern, name):
            return value
    return fallback


def image_rows():
    names = read_image_names()
    rows = []
    for image_id in range(IMAGE_ROWS):
        name, variant = names[image_id]
        if name is None:
            photo = PHOTO_FIRST <= image_id <= PHOTO_LAST
            size = (PHOTO_W, PHOTO_H) if photo else (0, 0)
            # A photo fills its whole texture, so its texture coordinates are used as they are.
            rows.append(dict(id=image_id, name=None, path="", alpha=0, size=size,
                             normalize=(1, 1) if photo else (0, 0), scene=SCENE_PHOTO if photo else 0))
            continue
        size = FIXED_SIZES.get(name) or pick(SIZE_RULES, name, DEFAULT_SIZE)
        scene = SCENE_FIXED.get(name, pick(SCENE_RULES, name, 0))
        path = (IMAGE_VARIANT_DIR if variant else IMAGE_DIR) + name + ".dds"
        rows.append(dict(id=image_id, name=name, path=path, alpha=0 if image_id in OPAQUE_IDS else 1,
                         size=size, normalize=(1, 1), scene=scene))
    return rows


def uv_rows(images):
    rows = [dict(image=0, rect=(0.0, 0.0, 1.0, 1.0), anchor=(0.0, 0.0)) for _ in range(2)]
    for first, last, atlas, cell_w, cell_h in UV_BLOCKS:
        if first != len(rows):
            fail("UV block of atlas %d starts at %d, expected %d" % (atlas, first, len(rows)))
        atlas_w, atlas_h = images[atlas]["size"]
        per_line = (atlas_w - UV_MARGIN) // cell_w
        for index in range(last - first + 1):
            left = UV_MARGIN + (index % per_line) * cell_w
            top = UV_MARGIN + (index // per_line) * cell_h
            right, bottom = left + cell_w, top + cell_h
            if bottom > atlas_h:
                fail("UV row %d does not fit atlas %d" % (first + index, atlas))
            for edge, extent in ((left, atlas_w), (right, atlas_w), (top, atlas_h), (bottom, atlas_h)):
                if (edge * 256) % extent:
                    fail("UV row %d has an edge off the 1/256 grid" % (first + index))
            rows.append(dict(image=atlas, anchor=(0.5, 0.5),
                             rect=(left / atlas_w, top / atlas_h, right / atlas_w, bottom / atlas_h)))
    if len(rows) != UV_ROWS:
        fail("the UV table has %d rows, not %d" % (len(rows), UV_ROWS))
    return rows


def anime_rows():
    rows = [""] * ANIME_ROWS
    seen = {0}
    for line in read_lines(os.path.join(HERE, "anime_list.txt")):
        match = re.fullmatch(r"(\d+) (\S+\.anm)(\*?)", line)
        if not match:
            fail("unreadable animation line: " + line)
        number = int(match.group(1))
        if number in seen or number >= ANIME_ROWS:
            fail("animation number %d repeated or out of range" % number)
        seen.add(number)
        rows[number] = (ANIME_VARIANT_DIR if match.group(3) else ANIME_DIR) + match.group(2)
    if len(seen) != ANIME_ROWS:
        fail("animation numbers missing: %s" % sorted(set(range(ANIME_ROWS)) - seen))
    return rows


def fmt(value):
    text = repr(float(value))
    return text + "f"


HEADER = "// Generated by tools/sprite_tables/generate_sprite_tables.py from the lists next to it.\n" \
         "// Do not edit by hand: change the lists or the script and run it again.\n"


def image_source(rows):
    out = [HEADER, '#include "data/sprite/sprite_data.h"\n\n',
           "// file name, second word, palette member, alpha, layout size, normalising size, pixel size, scene\n",
           "stImageFileData ImageFileList[IMAGE_FILE_COUNT] = {\n"]
    for row in rows:
        w, h = row["size"]
        nw, nh = row["normalize"]
        out.append('    /* %4d */ {"%s", 0, 0, %d, {%s, %s}, {%s, %s}, {%s, %s}, nsImage::emSceneID(%d)},\n'
                   % (row["id"], row["path"], row["alpha"], fmt(w), fmt(h), fmt(nw), fmt(nh),
                      fmt(w), fmt(h), row["scene"]))
    out.append("};\n")
    return "".join(out)


def uv_source(rows):
    out = [HEADER, '#include "data/sprite/sprite_uv_data.h"\n\n',
           "// atlas image id, left, top, right, bottom, width, height, anchor x, anchor y\n",
           "const stImageUVData ImageUVList[IMAGE_UV_COUNT] = {\n"]
    for index, row in enumerate(rows):
        left, top, right, bottom = row["rect"]
        ax, ay = row["anchor"]
        values = [left, top, right, bottom, right - left, bottom - top, ax, ay]
        out.append("    /* %3d */ {%d, %s},\n" % (index, row["image"], ", ".join(fmt(v) for v in values)))
    out.append("};\n")
    return "".join(out)


def anime_source(rows):
    out = [HEADER, '#include "data/anime/sprite_anime_data.h"\n\n',
           "const char* const sprite_anime_data_file[SPRITE_ANIME_FILE_COUNT] = {\n"]
    for number, path in enumerate(rows):
        out.append('    /* %3d */ "%s",\n' % (number, path))
    out.append("};\n")
    return "".join(out)


def main():
    check = "--check" in sys.argv[1:]
    images = image_rows()
    outputs = {
        "src/data/sprite/sprite_data.cpp": image_source(images),
        "src/data/sprite/sprite_uv_data.cpp": uv_source(uv_rows(images)),
        "src/data/anime/sprite_anime_data.cpp": anime_source(anime_rows()),
    }
    stale = []
    for relative, text in outputs.items():
        path = os.path.join(ROOT, relative)
        current = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                current = f.read()
        if current == text:
            continue
        if check:
            stale.append(relative)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print("wrote " + relative)
    if stale:
        fail("out of date, run the script: " + ", ".join(stale))


if __name__ == "__main__":
    main()
