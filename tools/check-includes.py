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

SOURCE_DIRS = ("app/", "engine/", "fvdes/", "platform/", "reuse/", "tools/", "bench/", "cmake/")
UNITY_INCLUDE = re.compile(r'^#include "(.+\.(?:cpp|cc|cxx))"\s*$')


def repo_root():
    out = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("check-includes: not inside a git work tree")
    return out.stdout.strip()


def changed_files(root, base):
    if subprocess.run(["git", "rev-parse", "-q", "--verify", base + "^{commit}"], cwd=root,
                      capture_output=True).returncode != 0:
        print(f"check-includes: {base} is not in this clone; nothing to compare with")
        return []
    out = subprocess.run(["git", "diff", "--name-only", "--diff-filter=AMR", base, "--"],
                         cwd=root, capture_output=True, text=True, check=True)
    files = [f for f in out.stdout.split() if f.startswith(SOURCE_DIRS)]
    return [f for f in files if f.endswith((".cpp", ".h")) and os.path.exists(os.path.join(root, f))]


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


def flags_for(path, commands):
    """The flags of the file, or of the nearest compiled source in its folder or above."""
    if path in commands:
        return commands[path]
    folder = os.path.dirname(path)
    while folder and folder != "/":
        near = sorted(p for p in commands if os.path.dirname(p) == folder)
        if near:
            return commands[near[0]]
        folder = os.path.dirname(folder)
    return None


def check(path, commands):
    found = flags_for(path, commands)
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
    build = os.path.join(root, opts.build) if not os.path.isabs(opts.build) else opts.build
    files = opts.files or changed_files(root, opts.base)
    paths = [os.path.normpath(os.path.join(os.getcwd(), f) if opts.files else os.path.join(root, f))
             for f in files]
    if not paths:
        print("check-includes: no changed source or header")
        return 0

    commands = source_commands(build)
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        for path, result in pool.map(lambda p: check(p, commands), paths):
            rel = os.path.relpath(path, root)
            if result is None:
                print(f"check-includes: {rel}: no target compiles it; skipped")
                continue
            code, err = result
            if code != 0:
                failed.append(rel)
                print(f"check-includes: {rel} does not compile on its own:\n{err}", file=sys.stderr)
    print(f"check-includes: {len(paths) - len(failed)} of {len(paths)} files compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
