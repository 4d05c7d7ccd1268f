#!/usr/bin/env python3
"""Fails when a library's file includes a header of a layer above its own.

docs/ARCHITECTURE.md draws the layers: a library uses only the libraries below it, never one above
and never a deliverable beside it. This guard reads the #include lines of every library source
and header (tests, demos, fuzz targets, benchmarks and tools may reach across, and are not read)
and names each include of a header that the file's own layer may not use. It only scans text, so
it takes a second and runs before the build.

Usage: tools/check-layers.py [--root DIR]
"""
import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

Layer = collections.namedtuple("Layer", "name folders row column stands_on")

# The layers as the map draws them. Each: its name, the folders (or files) whose code it is, its
# row and its column, and the other columns it stands on. "platform" is under every column; in
# its own column and the platform a layer uses only layers on lower rows. The report modules
# stand on fvreuse and the interfaces; of the application, the printing alone reaches the report
# modules, through their interfaces.
REPORT = {"report", "interfaces"}
LAYERS = [
    Layer("platform_base", ["platform/base/"], 0, "platform", set()),
    Layer("platform_com", ["platform/com/"], 1, "platform", set()),
    Layer("platform_gdi", ["platform/gdi/"], 2, "platform", set()),
    Layer("platform_mfc", [], 2, "platform", set()),  # its files: MFC_OBJECTS below
    Layer("platform_ui", ["platform/ui/"], 3, "platform", set()),
    Layer("platform_data", ["platform/data/"], 3, "platform", set()),
    Layer("platform_rich", ["platform/rich/"], 4, "platform", set()),
    Layer("platform_office", ["platform/office/"], 4, "platform", set()),
    Layer("platform_framework", ["platform/mfc/"], 5, "platform", set()),
    Layer("platform_kit", ["platform/kit/"], 6, "platform", set()),
    Layer("fvreuse", ["reuse/"], 10, "report", set()),
    Layer("fvegn30 interfaces", ["engine/include/"], 11, "interfaces", set()),
    Layer("fvdes30 interfaces", ["fvdes/include/"], 12, "interfaces", set()),
    Layer("fvegn30_core", ["engine/model/", "engine/generate/", "engine/output/",
                           "engine/viewers/", "engine/Module.cpp"], 20, "fvegn30", REPORT),
    Layer("engine samples", ["engine/samples/"], 21, "fvegn30", REPORT),
    Layer("fvdes30_core", ["fvdes/model/", "fvdes/control/", "fvdes/Module.cpp"], 20, "fvdes30",
          REPORT),
    Layer("lomb_model", ["app/model/"], 10, "lomb", set()),
    Layer("lomb_grid", ["app/grid/"], 11, "lomb", set()),
    Layer("lomb_common", ["app/common/"], 11, "lomb", set()),
    Layer("lomb_views", ["app/views/"], 12, "lomb", set()),
    Layer("lomb_editors", ["app/editors/"], 13, "lomb", set()),
    Layer("lomb_printing", ["app/printing/"], 13, "lomb", {"interfaces"}),
    Layer("lomb_shell", ["app/shell/"], 14, "lomb", set()),
    Layer("lomb", ["app/lomb/"], 15, "lomb", set()),
]

# platform/mfc holds two libraries: these files are platform_mfc's (objects, archives,
# collections), the others the framework's.
MFC_OBJECTS = {"Object", "Archive", "ObArray", "PtrList", "Position"}

# Folders inside a library's folder whose files belong to no library.
NOT_LIBRARY = ("/tests/", "/demo/", "/fuzz-corpus/")

ROOTS = ["platform", "reuse", "engine", "fvdes", "app"]


def layer_of(path):
    """The layer whose code the path (relative to the root) is, or None."""
    if path.startswith("platform/mfc/"):
        stem = os.path.splitext(os.path.basename(path))[0]
        if stem in MFC_OBJECTS:
            return next(layer for layer in LAYERS if layer.name == "platform_mfc")
    for layer in LAYERS:
        if any(path.startswith(folder) if folder.endswith("/") else path == folder
               for folder in layer.folders):
            return layer
    return None


def included_path(name):
    """The path of an included header relative to the root: the interfaces are included by their
    own folder's name."""
    if name.startswith("fvegn30/"):
        return "engine/include/" + name
    if name.startswith("fvdes30/"):
        return "fvdes/include/" + name
    return name


def may_use(user, used):
    if user is used:
        return True
    if used.column in (user.column, "platform"):
        return used.row < user.row
    return used.column in user.stands_on


def library_files(root):
    for top in ROOTS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                if any(part in "/" + path for part in NOT_LIBRARY):
                    continue
                yield path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    root = os.path.abspath(parser.parse_args().root)

    faults = []
    checked = 0
    for path in library_files(root):
        user = layer_of(path)
        if user is None:
            continue
        checked += 1
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            used = layer_of(included_path(match.group(1)))
            if used is None or may_use(user, used):
                continue
            line = text.count("\n", 0, match.start()) + 1
            faults.append(f"{path}:{line} includes {match.group(1)}, of {used.name}, which "
                          f"{user.name} may not use")
    for fault in faults:
        print(f"check-layers: {fault}", file=sys.stderr)
    if faults:
        print(f"check-layers: {len(faults)} includes of a layer above or beside their own "
              "(docs/ARCHITECTURE.md, Layers)")
        return 1
    print(f"check-layers: {checked} library files include only the layers below their own")
    return 0


if __name__ == "__main__":
    sys.exit(main())
