#!/usr/bin/env python3
"""Compiles changed sources and headers on their own, outside any unity batch.

./test compiles each target's sources in batches, so a file that forgets an include still builds
when an earlier file of its batch happens to include it; a plain build, which compiles file by
file, then fails. This guard compiles each changed .cpp alone, and each changed .h as the only
include of an empty file, with its target's flags and -fsyntax-only: cheap, because it only looks
at what changed.

Usage: tools/check-includes.py [--build DIR] [--base REV] [--jobs N] [FILE ...]
Without FILEs it checks the sources and headers that differ between REV (default: the first
parent of HEAD, so a merge checks everything its branch brought) and the work tree.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

UNITY_INCLUDE = re.compile(r'^#include "(.+\.(?:cpp|cc|cxx))"\s*$')


def repo_root():
    """The top of the git work tree, or None outside one (an unpacked source archive)."""
    out = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True)
    return out.stdout.strip() if out.returncode == 0 else None


def changed_files(root, base):
    """The sources and headers that differ between base and the work tree, or None without base."""
    if subprocess.run(["git", "rev-parse", "-q", "--verify", base + "^{commit}"], cwd=root,
                      capture_output=True).returncode != 0:
        return None
    out = subprocess.run(["git", "diff", "--name-only", "-z", "--diff-filter=AMR", base, "--"],
                         cwd=root, capture_output=True, text=True, check=True)
    files = [f for f in out.stdout.split("\0") if f.endswith((".cpp", ".h"))]
    return [f for f in files if os.path.exists(os.path.join(root, f))]


def split_command(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def standalone_args(args):
    """The compiler and flags of a compile command, without its input, output and dependency file."""
    kept = []
    skip_next = False
    for i, a in enumerate(args):
        if skip_next:
            skip_next = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip_next = True
            continue
        if a in ("-c", "-MD", "-MMD") or (i > 0 and not a.startswith("-") and args[i - 1] == "-c"):
            continue
        kept.append(a)
    # The last plain argument of a command CMake writes is its input file.
    while kept and not kept[-1].startswith("-") and kept[-1].endswith((".cxx", ".cpp", ".cc")):
        kept.pop()
    return kept


def source_commands(build):
    """Each source file's directory and flags, unity batches unpacked into their sources."""
    path = os.path.join(build, "compile_commands.json")
    if not os.path.exists(path):
        sys.exit(f"check-includes: {path} is missing; configure the build first")
    with open(path) as f:
        entries = json.load(f)
    commands = {}
    for e in entries:
        file = os.path.normpath(os.path.join(e["directory"], e["file"]))
        flags = standalone_args(split_command(e))
        if "/Unity/unity_" in file:
            with open(file) as unity:
                for line in unity:
                    m = UNITY_INCLUDE.match(line)
                    if m:
                        commands.setdefault(os.path.normpath(m.group(1)), (e["directory"], flags))
        else:
            commands.setdefault(file, (e["directory"], flags))
    return commands


def flags_for(path, commands, root):
    """The flags of the file, or of the nearest compiled source in its folder or above it."""
    if path in commands:
        return commands[path]
    folder = os.path.dirname(path)
    while folder.startswith(root + os.sep):
        near = sorted(p for p in commands if os.path.dirname(p) == folder)
        if near:
            return commands[near[0]]
        folder = os.path.dirname(folder)
    return None


def check(path, commands, root):
    found = flags_for(path, commands, root)
    if found is None:
        return path, None
    directory, flags = found
    if path.endswith(".h"):
        cmd = flags + ["-fsyntax-only", "-x", "c++", "-"]
        stdin = f'#include "{path}"\n'
    else:
        cmd = flags + ["-fsyntax-only", path]
        stdin = None
    out = subprocess.run(cmd, cwd=directory, input=stdin, capture_output=True, text=True)
    return path, (out.returncode, out.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--base", default="HEAD^1")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("files", nargs="*")
    opts = parser.parse_args()

    root = repo_root()
    if root is None:
        if not opts.files:
            print("check-includes: not inside a git work tree; nothing to compare with, "
                  "nothing checked")
            return 0
        root = os.getcwd()
    build = os.path.join(root, opts.build) if not os.path.isabs(opts.build) else opts.build
    files = opts.files or changed_files(root, opts.base)
    if files is None:
        print(f"check-includes: {opts.base} is not in this clone (a first commit, or a shallow "
              "clone); nothing to compare with, nothing checked")
        return 0
    paths = [os.path.normpath(os.path.join(os.getcwd(), f) if opts.files else os.path.join(root, f))
             for f in files]
    if not paths:
        print("check-includes: no changed source or header")
        return 0

    commands = source_commands(build)
    failed = []
    skipped = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        for path, result in pool.map(lambda p: check(p, commands, root), paths):
            rel = os.path.relpath(path, root)
            if result is None:
                print(f"check-includes: {rel}: no target compiles it; skipped")
                skipped += 1
                continue
            code, err = result
            if code != 0:
                failed.append(rel)
                print(f"check-includes: {rel} does not compile on its own:\n{err}", file=sys.stderr)
    checked = len(paths) - skipped
    print(f"check-includes: {checked - len(failed)} of {checked} files compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
