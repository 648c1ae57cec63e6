#!/usr/bin/env python3
"""Puts the page together in the build's www/ folder: the module, our page
files (the ES modules and the module's glue as one minified host.js when
esbuild is there, plain scripts minified), the art of content/art as one file
(art.json: "set/id" -> SVG text), the tables and translations of content/ as
one file (content.json: relative name -> text, handed to the module at
start-up), the two fonts (cut to the characters our translations use, as
WOFF2 when fonttools is there), and assets.json, the list of files the
service worker keeps for offline play with the build's version.

index.html gets the preloads of what the first frame waits for (the module,
the content, the art, the fonts, the page's modules when they are not one
file) and the files its tags mark data-inline (the style, the services'
script) written into it; sw.js gets the version, so a new build is a new
service worker."""
import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

FONTS = [
    # (output name, Debian file)
    ("Inter", "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf"),
    ("BebasNeue", "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf"),
]
# Hints only steer small sizes on low-resolution screens, and subroutines
# only save bytes before compression: both cost more than they give here.
SUBSET_OPTIONS = ["--layout-features=kern,liga,tnum", "--no-hinting", "--desubroutinize"]
# What the page's scripts are written for: the browsers that run the module
# (its exceptions need these at least).
SCRIPT_TARGET = "chrome95,firefox100,safari15"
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
    digest = hashlib.sha1((text + " ".join(SUBSET_OPTIONS)).encode("utf-8")).hexdigest()[:12]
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
                r = subprocess.run([subset, path, f"--text-file={chars_file}", "--flavor=woff2", *SUBSET_OPTIONS,
                                    f"--output-file={dst}"],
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


def bundle_art(source):
    """Every SVG of content/art/<set>/<id>.svg, by "set/id"."""
    art = {}
    root = os.path.join(source, "content", "art")
    if os.path.isdir(root):
        for set_name in sorted(os.listdir(root)):
            folder = os.path.join(root, set_name)
            if not os.path.isdir(folder):
                continue
            for f in sorted(os.listdir(folder)):
                if f.endswith(".svg"):
                    with open(os.path.join(folder, f), encoding="utf-8") as fh:
                        art[set_name + "/" + f[:-4]] = fh.read().strip()
    return art


def bundle_content(source):
    """The JSON files the module reads (content/, without the art), by relative name."""
    files = {}
    root = os.path.join(source, "content")
    for folder, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if os.path.relpath(os.path.join(folder, d), root) not in ("art", "sounds"))
        for f in sorted(names):
            if f.endswith(".json"):
                rel = os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/")
                with open(os.path.join(folder, f), encoding="utf-8") as fh:
                    files[rel] = fh.read()
    return files


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as fh:
            if fh.read() == text:
                return
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)


def esbuild(args, what, data=None):
    """What esbuild (Debian's package) writes out; None when it is not there
    or fails (the page then goes as it is written)."""
    tool = shutil.which("esbuild")
    if not tool:
        return None
    r = subprocess.run([tool, *args, "--log-level=warning"], input=data, capture_output=True)
    if r.returncode != 0:
        print(f"stage_assets: esbuild failed on {what}: {r.stderr.decode(errors='replace').strip()}", file=sys.stderr)
        return None
    return r.stdout


def minify(data, what, loader="js"):
    """The text minified, or as it is without esbuild."""
    args = [f"--loader={loader}", "--minify"] + ([f"--target={SCRIPT_TARGET}"] if loader == "js" else [])
    out = esbuild(args, what, data)
    return data if out is None else out


def minified(path, loader="js"):
    with open(path, "rb") as fh:
        return minify(fh.read(), path, loader)


def write_bytes_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as fh:
            if fh.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as fh:
        fh.write(data)


INLINE_STYLE = re.compile(r'<link rel="stylesheet" href="([^"]+)" data-inline>')
INLINE_SCRIPT = re.compile(r'<script src="([^"]+)" data-inline></script>')


def inline(page, www_src):
    """The page with each tag marked data-inline replaced by its file's
    minified text: a stylesheet, or a plain script that then runs as the page
    is read (a round trip less before the first frame)."""
    def style(m):
        return "<style>" + minified(os.path.join(www_src, m.group(1)), "css").decode("utf-8").strip() + "</style>"

    def script(m):
        return "<script>" + minified(os.path.join(www_src, m.group(1))).decode("utf-8").strip() + "</script>"
    page = INLINE_SCRIPT.sub(script, INLINE_STYLE.sub(style, page))
    if "data-inline" in page:
        sys.exit("stage_assets: web/www/index.html has a data-inline tag of a form it cannot inline")
    return page


def inlined_files(page):
    return {m.group(1) for m in INLINE_STYLE.finditer(page)} | {m.group(1) for m in INLINE_SCRIPT.finditer(page)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--module", required=True, help="where emcc wrote clutch.js (the glue) and clutch.wasm")
    a = ap.parse_args()
    www_src = os.path.join(a.source, "web", "www")
    # Earlier builds kept art and sounds as single files here.
    shutil.rmtree(os.path.join(a.out, "content"), ignore_errors=True)
    with open(os.path.join(www_src, "index.html"), encoding="utf-8") as fh:
        page = fh.read()
    if "<!-- preloads -->" not in page:
        sys.exit("stage_assets: web/www/index.html has no <!-- preloads --> line")
    into_page = inlined_files(page)

    # The page's scripts and the module's glue (an ES module host.js imports)
    # are put together beside www/; the ES modules then go as one minified
    # file, host.js, with a source map beside it for the browser's tools.
    # Without esbuild each goes as it is, preloaded. Plain scripts load by
    # their own tags, minified.
    copy_if_changed(os.path.join(a.module, "clutch.wasm"), os.path.join(a.out, "clutch.wasm"))
    scripts = os.path.join(os.path.dirname(os.path.abspath(a.out)), "page-scripts")
    sources = []
    for root, _, names in os.walk(www_src):
        for f in names:
            sources.append(os.path.relpath(os.path.join(root, f), www_src).replace(os.sep, "/"))
    for rel in sources:
        if rel.endswith(".js"):
            copy_if_changed(os.path.join(www_src, rel), os.path.join(scripts, rel))
    copy_if_changed(os.path.join(a.module, "clutch.js"), os.path.join(scripts, "clutch.js"))

    def is_module(rel):
        with open(os.path.join(scripts, rel), encoding="utf-8") as fh:
            return any(line.startswith("export ") for line in fh)
    modules = sorted(p for p in sources + ["clutch.js"] if p.endswith(".js") and p != "host.js" and is_module(p))
    bundle = esbuild([os.path.join(scripts, "host.js"), "--bundle", "--format=esm", "--minify",
                      f"--target={SCRIPT_TARGET}", "--sourcemap", f"--outfile={os.path.join(a.out, 'host.js')}",
                      "--allow-overwrite"], "host.js") is not None
    pages = ["host.js"] if bundle else ["clutch.js"]
    if not bundle:
        copy_if_changed(os.path.join(scripts, "clutch.js"), os.path.join(a.out, "clutch.js"))
    for rel in sources:
        # index.html and sw.js are written below, with what only the build knows.
        if rel in ("index.html", "sw.js") or rel in into_page or (bundle and (rel == "host.js" or rel in modules)):
            continue
        dst = os.path.join(a.out, rel)
        if rel.endswith(".js") and rel not in modules and rel != "host.js":
            write_bytes_if_changed(dst, minified(os.path.join(www_src, rel)))
        else:
            copy_if_changed(os.path.join(www_src, rel), dst)
        pages.append(rel)
    # What an earlier build staged and this one does not (the modules before
    # they were bundled, inlined files).
    staged = set(pages) | {"host.js.map", "sw.js"}
    for f in os.listdir(a.out):
        if f.endswith((".js", ".css", ".map")) and f not in staged:
            os.remove(os.path.join(a.out, f))

    write_if_changed(os.path.join(a.out, "art.json"),
                     json.dumps(bundle_art(a.source), sort_keys=True, separators=(",", ":")))
    write_if_changed(os.path.join(a.out, "content.json"),
                     json.dumps(bundle_content(a.source), sort_keys=True, separators=(",", ":"), ensure_ascii=False))
    fonts = stage_fonts(a.source, a.out)

    preloads = ['<link rel="preload" href="clutch.wasm" as="fetch" type="application/wasm" crossorigin>',
                '<link rel="preload" href="content.json" as="fetch" crossorigin>',
                '<link rel="preload" href="art.json" as="fetch" crossorigin>']
    for name, path in sorted(fonts.items()):
        preloads.append(f'<link rel="preload" href="{path}" as="fetch" crossorigin data-font="{name}">')
    if not bundle:
        preloads += [f'<link rel="modulepreload" href="{m}">' for m in modules]
    page = inline(page.replace("<!-- preloads -->", "\n".join(preloads)), www_src)
    write_if_changed(os.path.join(a.out, "index.html"), page)

    # What offline play needs: not the install icons (the browser fetches
    # those itself), licences or notes.
    # The page is kept as "./" (the worker files it under index.html too).
    keep = ["./", "clutch.wasm", "art.json", "content.json"] + list(fonts.values()) + [
        p for p in pages if not p.endswith((".md", ".png", ".txt"))]
    files = sorted(set(keep))
    digest = hashlib.sha1()
    for f in files:
        name = "index.html" if f == "./" else f
        digest.update(name.encode())
        with open(os.path.join(a.out, name), "rb") as fh:
            digest.update(fh.read())
    version = digest.hexdigest()[:12]
    write_if_changed(os.path.join(a.out, "assets.json"),
                     json.dumps({"files": files, "version": version}, indent=1, sort_keys=True))
    with open(os.path.join(www_src, "sw.js"), encoding="utf-8") as fh:
        worker = fh.read()
    if "__BUILD_VERSION__" not in worker:
        sys.exit("stage_assets: web/www/sw.js has no __BUILD_VERSION__")
    write_bytes_if_changed(os.path.join(a.out, "sw.js"),
                           minify(worker.replace("__BUILD_VERSION__", version).encode("utf-8"), "sw.js"))


if __name__ == "__main__":
    main()
