#!/usr/bin/env python3
"""Compiles changed sources and headers on their own, outside any unity batch, with both compilers.

./test compiles each target's sources in batches, so a file that forgets an include still builds
when an earlier file of its batch happens to include it; a plain build, which compiles file by
file, then fails. This guard compiles each changed .cpp alone, and each changed .h as the only
include of an empty file, with its target's flags and -fsyntax-only: cheap, because it only looks
at what changed.

The tree builds with g++ and with clang (the fuzz targets are clang's), and ./test builds with one
of them: each file is compiled alone with the build's compiler and then with the other one, if it
is installed, with the build's flags less those only the build's compiler knows. A file the other
compiler refuses, or warns about under -Werror, fails the guard as well.

Usage: tools/check-includes.py [--build DIR] [--base REV] [--jobs N] [--other-compiler CXX] [FILE ...]
Without FILEs it checks the sources and headers that differ between REV (default: the first
parent of HEAD, so a merge checks everything its branch brought) and the work tree.
--other-compiler names the second compiler (default: clang++ after g++, g++ after clang++);
"none" compiles with the build's compiler alone.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import shutil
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


def is_clang(compiler):
    return "clang" in os.path.basename(compiler)


# Flags one compiler knows and the other does not, as the top CMakeLists.txt sets them: g++'s
# warnings that clang lacks, and what clang needs in their place.
GCC_ONLY = {"-Wno-subobject-linkage", "-Wno-restrict"}
CLANG_ONLY = {"-Wno-overloaded-virtual"}


def other_compiler(flags, choice):
    """The second compiler's flags from the build's, or None when there is no second compiler."""
    if choice == "none":
        return None
    to_clang = not is_clang(flags[0])
    compiler = choice or ("clang++" if to_clang else "g++")
    path = shutil.which(compiler)
    if path is None:
        return None
    if to_clang:
        kept = [f for f in flags[1:] if f not in GCC_ONLY] + sorted(CLANG_ONLY)
    else:
        kept = [f for f in flags[1:] if f not in CLANG_ONLY]
    return [path] + kept


def compile_alone(path, flags, directory):
    if path.endswith(".h"):
        cmd = flags + ["-fsyntax-only", "-x", "c++", "-"]
        stdin = f'#include "{path}"\n'
    else:
        cmd = flags + ["-fsyntax-only", path]
        stdin = None
    out = subprocess.run(cmd, cwd=directory, input=stdin, capture_output=True, text=True)
    return out.returncode, out.stderr


def check(path, commands, root, other):
    """The file's failures: (compiler, its messages) for each compiler that refuses it alone."""
    found = flags_for(path, commands, root)
    if found is None:
        return path, None
    directory, flags = found
    failures = []
    for each in filter(None, [flags, other_compiler(flags, other)]):
        code, err = compile_alone(path, each, directory)
        if code != 0:
            failures.append((os.path.basename(each[0]), err))
    return path, failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--base", default="HEAD^1")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--other-compiler", default="")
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
    if commands:
        first = next(iter(commands.values()))[1]
        second = other_compiler(first, opts.other_compiler)
        compilers = os.path.basename(first[0])
        if second:
            compilers += " and " + os.path.basename(second[0])
        else:
            print(f"check-includes: {opts.other_compiler or 'the other compiler'} is not "
                  f"installed; compiled with {compilers} alone")
    failed = []
    skipped = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        for path, result in pool.map(lambda p: check(p, commands, root, opts.other_compiler),
                                     paths):
            rel = os.path.relpath(path, root)
            if result is None:
                print(f"check-includes: {rel}: no target compiles it; skipped")
                skipped += 1
                continue
            if result:
                failed.append(rel)
            for compiler, err in result:
                print(f"check-includes: {rel} does not compile on its own with {compiler}:\n{err}",
                      file=sys.stderr)
    checked = len(paths) - skipped
    print(f"check-includes: {checked - len(failed)} of {checked} files compile on their own"
          + (f" with {compilers}" if checked else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
