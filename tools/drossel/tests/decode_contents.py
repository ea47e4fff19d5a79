#!/usr/bin/env python3
"""Reads a binary help contents file and prints it as JSON: quick links, the tree and the word index.

Layout: i32 quick-link count, (title str, url str) each; the root entry (i32 child count, title str,
url str, i32 page number, children); i32 word count, (word str, i32 hit count, (i32 page, i32 count)
each) each. i32 is big-endian; str is a big-endian u32 byte length (0xFFFFFFFF for a null string)
followed by UTF-16 big-endian code units.
"""
import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise ValueError("truncated at %d" % self.pos)
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def i32(self):
        return struct.unpack(">i", self.take(4))[0]

    def count(self):
        n = self.i32()
        if n < 0 or n > len(self.data) - self.pos:
            raise ValueError("bad count %d at %d" % (n, self.pos))
        return n

    def string(self):
        n = struct.unpack(">I", self.take(4))[0]
        if n == 0xFFFFFFFF:
            return None
        if n % 2:
            raise ValueError("odd string length")
        return self.take(n).decode("utf-16-be", "surrogatepass")

    def entry(self, depth=0):
        if depth > 1000:
            raise ValueError("too deep")
        children = self.count()
        title = self.string()
        url = self.string()
        page = self.i32()
        return {"title": title, "url": url, "page": page,
                "children": [self.entry(depth + 1) for _ in range(children)]}


def decode(data):
    r = Reader(data)
    quick = [{"title": r.string(), "url": r.string()} for _ in range(r.count())]
    root = r.entry()
    words = []
    for _ in range(r.count()):
        word = r.string()
        hits = [[r.i32(), r.i32()] for _ in range(r.count())]
        words.append({"word": word, "hits": hits})
    if r.pos != len(data):
        raise ValueError("%d bytes left over" % (len(data) - r.pos))
    return {"quicklinks": quick, "root": root, "words": words}


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        print(json.dumps(decode(f.read()), ensure_ascii=True, sort_keys=True))
