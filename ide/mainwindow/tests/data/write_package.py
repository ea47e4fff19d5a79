#!/usr/bin/env python3
"""Writes a target-support package from a folder, independently of the suite's own writer.

Usage: write_package.py OUTPUT FOLDER [--plain]
       write_package.py OUTPUT --members JSON [--plain]   (JSON: [[name, text, read_only, time], ...])
Every file below FOLDER becomes a member named by its path relative to FOLDER ("/" separated),
with its size, modification time (whole seconds) and read-only state (no owner write bit).
The archive is an 8-byte header (magic 0x4152C3C8 and the entry count, little-endian), 1040-byte
entries (1024-byte NUL-padded name, offset, size, read-only flag, time) and the members' bytes.
Without --plain it is stored compressed: the 8-byte package magic, the big-endian length of the
archive and one zlib stream of it.
"""
import os
import stat
import struct
import sys
import zlib

PACKAGE_MAGIC = bytes([0x7A, 0xF4, 0x31, 0xB2, 0x01, 0x00, 0x00, 0x00])


def members(folder):
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            yield os.path.relpath(path, folder).replace(os.sep, "/"), path


def archive(entries):
    header = struct.pack("<II", 0x4152C3C8, len(entries))
    table = b""
    data = b""
    offset = 8 + 1040 * len(entries)
    for name, body, read_only, mtime in entries:
        raw = name.encode("utf-8")
        table += raw.ljust(1024, b"\0") + struct.pack("<IIII", offset + len(data), len(body), read_only, mtime)
        data += body
    return header + table + data


def main():
    args = sys.argv[1:]
    plain = "--plain" in args
    args = [a for a in args if a != "--plain"]
    out, folder = args[0], args[1]
    entries = []
    if folder == "--members":
        import json
        for name, text, read_only, mtime in json.loads(args[2]):
            entries.append((name, text.encode("utf-8"), read_only, mtime))
    for name, path in ([] if folder == "--members" else members(folder)):
        st = os.stat(path)
        with open(path, "rb") as f:
            body = f.read()
        entries.append((name, body, 0 if st.st_mode & stat.S_IWUSR else 1, int(st.st_mtime)))
    blob = archive(entries)
    if not plain:
        blob = PACKAGE_MAGIC + struct.pack(">I", len(blob)) + zlib.compress(blob)
    with open(out, "wb") as f:
        f.write(blob)


if __name__ == "__main__":
    main()
