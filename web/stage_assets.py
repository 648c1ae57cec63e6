#!/usr/bin/env python3
"""Puts the page together in the build's www/ folder: our page files, the art
and sounds from content/, the two fonts (cut to the characters our
translations use, as WOFF2 when fonttools is there) and assets.json, the list
the page and its service worker read so they never ask for a missing file."""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys

FONTS = [
    # (output name, Debian file)
    ("Inter", "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf"),
    ("BebasNeue", "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf"),
]
LICENCE_FILES = {
    "Inter": "/usr/share/doc/fonts-inter/copyright",
    "BebasNeue": "/usr/share/doc/fonts-bebas-neue/copyright",
}


def copy_if_changed(src, dst):
    if os.path.exists(dst) and os.path.getmtime(dst) >= os.path.getmtime(src) \
            and os.path.getsize(dst) == os.path.getsize(src):
        return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copy2(src, dst)


def sync_tree(src, dst, exts):
    """Mirrors the files of src with these endings into dst (stale ones go)."""
    wanted = set()
    if os.path.isdir(src):
        for root, _, files in os.walk(src):
            for f in files:
                if f.lower().endswith(exts) or f == "index.json":
                    rel = os.path.relpath(os.path.join(root, f), src)
                    wanted.add(rel)
                    copy_if_changed(os.path.join(src, rel), os.path.join(dst, rel))
    if os.path.isdir(dst):
        for root, _, files in os.walk(dst):
            for f in files:
                rel = os.path.relpath(os.path.join(root, f), dst)
                if rel not in wanted:
                    os.remove(os.path.join(dst, rel))
    return sorted(wanted)


def translation_chars(source):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update("\u2026\u2022\u00d7\u2013\u2014\u00a0\u2019\u201c\u201d\u20ac\u00a3")
    lang = os.path.join(source, "content", "lang")
    if os.path.isdir(lang):
        for f in sorted(os.listdir(lang)):
            if f.endswith(".json"):
                with open(os.path.join(lang, f), encoding="utf-8") as fh:
                    try:
                        for v in json.load(fh).values():
                            if isinstance(v, str):
                                chars.update(v)
                    except (ValueError, AttributeError):
                        pass  # the game itself reports a bad table
    return "".join(sorted(chars))


def stage_fonts(source, out):
    fonts_dir = os.path.join(out, "fonts")
    # What the subsets were cut for, kept beside www/ rather than served.
    stamps = os.path.join(os.path.dirname(os.path.abspath(out)), "font-stamps")
    os.makedirs(fonts_dir, exist_ok=True)
    os.makedirs(stamps, exist_ok=True)
    text = translation_chars(source)
    digest = hashlib.sha1(text.encode("utf-8")).hexdigest()[:12]
    subset = shutil.which("pyftsubset")
    made = {}
    for name, path in FONTS:
        if not os.path.exists(path):
            print(f"stage_assets: {path} is missing (install fonts-inter and fonts-bebas-neue); "
                  "the page falls back to system fonts", file=sys.stderr)
            continue
        if subset:
            dst = os.path.join(fonts_dir, name + ".woff2")
            stamp = os.path.join(stamps, name + ".chars")
            fresh = os.path.exists(dst) and os.path.exists(stamp) and open(stamp).read() == digest \
                and os.path.getmtime(dst) >= os.path.getmtime(path)
            if not fresh:
                chars_file = os.path.join(stamps, "chars.txt")
                with open(chars_file, "w", encoding="utf-8") as fh:
                    fh.write(text)
                r = subprocess.run([subset, path, f"--text-file={chars_file}", "--flavor=woff2",
                                    "--layout-features=kern,liga,tnum", f"--output-file={dst}"],
                                   capture_output=True, text=True)
                if r.returncode != 0:
                    print(f"stage_assets: pyftsubset failed on {path}: {r.stderr.strip()}", file=sys.stderr)
                    subset = None
                else:
                    with open(stamp, "w") as fh:
                        fh.write(digest)
            if subset:
                made[name] = "fonts/" + name + ".woff2"
                continue
        dst = os.path.join(fonts_dir, name + ".otf")
        copy_if_changed(path, dst)
        made[name] = "fonts/" + name + ".otf"
    for name, path in LICENCE_FILES.items():
        if os.path.exists(path):
            copy_if_changed(path, os.path.join(fonts_dir, name + "-LICENSE.txt"))
    return made


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--out", required=True)
    # The sounds are rendered by the native build's clutch-synth.
    ap.add_argument("--sounds", default="")
    a = ap.parse_args()
    www_src = os.path.join(a.source, "web", "www")
    files = []
    for root, _, names in os.walk(www_src):
        for f in names:
            rel = os.path.relpath(os.path.join(root, f), www_src)
            copy_if_changed(os.path.join(www_src, rel), os.path.join(a.out, rel))
            files.append(rel)
    art = sync_tree(os.path.join(a.source, "content", "art"), os.path.join(a.out, "content", "art"), (".svg",))
    sounds = sync_tree(a.sounds or os.path.join(a.source, "content", "sounds"), os.path.join(a.out, "content", "sounds"),
                       (".ogg", ".wav"))
    fonts = stage_fonts(a.source, a.out)
    sound_map = {}
    for s in sounds:
        clip, ext = os.path.splitext(s)
        # Ogg first: it is the smaller one where both exist.
        if clip not in sound_map or ext == ".ogg":
            sound_map[clip] = "content/sounds/" + s
    listing = {
        "art": [os.path.splitext(p)[0] for p in art if p.endswith(".svg")],
        "sounds": sound_map,
        "fonts": fonts,
    }
    precache = sorted(set(
        [f for f in files if not f.endswith(".md")] + ["clutch.js", "clutch.wasm"] +
        ["content/art/" + p for p in art if p.endswith(".svg")] + list(sound_map.values()) + list(fonts.values())))
    listing["files"] = precache
    body = json.dumps(listing, sort_keys=True)
    listing["version"] = hashlib.sha1(body.encode()).hexdigest()[:12]
    dst = os.path.join(a.out, "assets.json")
    text = json.dumps(listing, indent=1, sort_keys=True)
    if not os.path.exists(dst) or open(dst).read() != text:
        with open(dst, "w") as fh:
            fh.write(text)


if __name__ == "__main__":
    main()
