#!/usr/bin/env python3
"""Every #include "..." of the source tree points down: the folder of the included file stands in
the same layer as the including file's folder or in one below it. Each include that reaches up is
named with its file and line, and the test fails. Usage: include-graph-test.py [SOURCE_DIR]"""

import os
import re
import sys

# The folders from the bottom up, after the libraries' dependencies in the CMake files. Files of
# one layer may include each other; a folder belongs to the layer of the longest prefix listed.
LAYERS = [
    # The tests' helpers for running tools sit under every test, and the target run-time's headers
    # under the ARM programs that tests build.
    ["foundation", "tools/testsupport", "runtime"],
    # Display-free settings store, texts and icons that the project model and the builders use.
    ["ui/base", "ui/settings"],
    ["project"],
    ["script"],
    # Program images and memory maps, which the linker script generator reads.
    ["debuginfo"],
    ["build"],
    # The register record and breakpoint model that the targets and the simulator share.
    ["debugger/base"],
    # The parallel-port driver's service and channel; the JTAG adapter reaches it.
    ["driver"],
    # The driver's simulated port and its tests run on the target's modelled boards.
    ["target", "driver/sim", "driver/tests"],
    # The debug ports' and adapters' tests plant the debugger's breakpoint kinds, as the IDE does.
    ["debugger", "target/jtag/tests/ports", "target/jtag/jlink/tests", "target/jtag/linvor/tests",
     "target/jtag/parallel/tests"],
    ["ui", "ui/settings/widgets"],
    ["editors"],
    ["plugins"],
    # The source editor's tests run it with the IDE's actions, languages, breakpoint list and source
    # navigator, as start-up gives them.
    ["ide", "editors/veskedit/tests"],
    ["tools"],
    ["help", "samples", "install"],
    ["bench", "fuzz"],
]

# Upward includes that are known and not yet removed: (folder of the including file, folder of the
# included file, why). They are counted, not failed; an arrow not listed here fails. None is left.
KNOWN_ARROWS = []

# Headers that only the files named may include, from the folder given: (folder of the including
# file, header, files allowed). The windows reach the main window through its owners' interfaces in
# ide/windows/base; these still call the main window itself.
VESK_WINDOW_USERS = [
    # The debugging main window's class chain.
    "ide/windows/targets/KestrunWindow.h",
    # Logs added as pages of the output window, the active project and the file types.
    "ide/windows/tools/FavoritesWindow.cpp",
    "ide/windows/tools/FindFilesDialog.cpp",
    "ide/windows/tools/FindWindow.cpp",
    "ide/windows/tools/HelpPanes.cpp",
    "ide/windows/tools/SourceBrowserWindow.cpp",
]
RESTRICTED_INCLUDES = [
    (folder, "ide/mainwindow/VeskWindow.h", VESK_WINDOW_USERS)
    for folder in ("ide/windows/base", "ide/windows/toolcore", "ide/windows/sourcecontrol", "ide/windows/project",
                   "ide/windows/debug", "ide/windows/tools", "ide/windows/targets")
]

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc", ".def", ".S")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def layer_of(path, layers):
    """The layer index of a file's path, from the longest listed prefix; None when no folder fits."""
    best, best_length = None, -1
    for index, folders in enumerate(layers):
        for folder in folders:
            if under(path, folder) and len(folder) > best_length:
                best, best_length = index, len(folder)
    return best


def folder_name(path, layers):
    """The listed folder that places the file, for the messages."""
    best = ""
    for folders in layers:
        for folder in folders:
            if under(path, folder) and len(folder) > len(best):
                best = folder
    return best


def source_files(root):
    for top, dirs, files in os.walk(root):
        # Build folders and hidden folders hold no sources of the tree.
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not (top == root and d == "out"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/")


def resolve(root, including, text, by_name, layers):
    """The tree path an include names, as the compiler finds it: beside the including file, then
    from the tree's top, then (include folders of the tests) the one file of that name in the
    tree. None for a header outside the tree."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), text)).replace(os.sep, "/")
    if not beside.startswith("../") and os.path.isfile(os.path.join(root, beside)):
        return beside
    top = os.path.normpath(text).replace(os.sep, "/")
    if not top.startswith("../") and (os.path.isfile(os.path.join(root, top)) or
                                      ("/" in top and layer_of(top, layers) is not None)):
        return top  # a generated header keeps its folder's name
    candidates = by_name.get(os.path.basename(text), [])
    if not candidates:
        return None
    # Of several files of that name, the lowest placed: a doubt never fails the test.
    return min(candidates, key=lambda path: (layer_of(path, layers) or 0, path))


def check(root, layers=LAYERS, known=KNOWN_ARROWS, restricted=RESTRICTED_INCLUDES, out=sys.stdout):
    """Prints what reaches up and returns the number of failures."""
    files = list(source_files(root))
    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)
    failures = 0
    checked = 0
    known_counts = [0] * len(known)
    for path in files:
        own = layer_of(path, layers)
        if own is None:
            print(f"{path}: its folder stands in no layer of {os.path.basename(__file__)}", file=out)
            failures += 1
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            lines = source.readlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            checked += 1
            text = match.group(1)
            target = resolve(root, path, text, by_name, layers)
            if target is None:
                continue
            for folder, header, allowed in restricted:
                if under(path, folder) and target == header and path not in allowed:
                    print(f'{path}:{number}: includes "{text}", which only {", ".join(allowed) or "no file"} '
                          f"of {folder} may include", file=out)
                    failures += 1
            theirs = layer_of(target, layers)
            if theirs is None or theirs <= own:
                continue
            arrow = next((i for i, (source_folder, target_folder, _) in enumerate(known)
                          if under(path, source_folder) and under(target, target_folder)), None)
            if arrow is not None:
                known_counts[arrow] += 1
                continue
            print(f'{path}:{number}: includes "{text}": {folder_name(path, layers)} reaches up to '
                  f"{folder_name(target, layers)}", file=out)
            failures += 1
    for (source_folder, target_folder, why), count in zip(known, known_counts):
        if count:
            print(f"known: {count} includes from {source_folder} up to {target_folder} ({why})", file=out)
        else:
            print(f"known arrow {source_folder} -> {target_folder} no longer occurs: take it off the list",
                  file=out)
    print(f"{checked} includes of {len(files)} files checked, {failures} failed", file=out)
    return failures


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    return 1 if check(os.path.abspath(root)) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
