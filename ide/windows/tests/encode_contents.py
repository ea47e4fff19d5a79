#!/usr/bin/env python3
"""Writes a random binary help contents file and the same contents as JSON.

encode_contents.py SEED CONTENTS.bin EXPECTED.json

The file is written from the layout alone: big-endian int32 counts, strings as a uint32 byte
length (0xFFFFFFFF for a null string) and UTF-16BE code units. Titles take characters beyond
the BMP, null and empty strings; page numbers are distinct; words ascend, their pages ascend.
"""
import json
import random
import struct
import sys

NULL = 0xFFFFFFFF


def put_int(out, value):
    out += struct.pack(">i", value)


def put_string(out, text):
    if text is None:
        out += struct.pack(">I", NULL)
        return
    data = text.encode("utf-16-be")
    out += struct.pack(">I", len(data))
    out += data


def random_text(rng):
    kind = rng.random()
    if kind < 0.12:
        return None
    if kind < 0.24:
        return ""
    pools = [
        "abcdefghij KLMNOP 0123456789-_/#",
        "äöüßéñ©",
        "Ωμέγαжизнь中文字",
        "\U0001F600\U0001F680\U00010348\U0002070E",
    ]
    return "".join(rng.choice(rng.choice(pools)) for _ in range(rng.randint(1, 12)))


def random_node(rng, pages, depth):
    node = {"title": random_text(rng), "url": random_text(rng), "page": pages.pop(), "children": []}
    if depth < 5:
        for _ in range(rng.randint(0, 4 if depth < 2 else 2)):
            if pages:
                node["children"].append(random_node(rng, pages, depth + 1))
    return node


def put_node(out, node):
    put_int(out, len(node["children"]))
    put_string(out, node["title"])
    put_string(out, node["url"])
    put_int(out, node["page"])
    for child in node["children"]:
        put_node(out, child)


def all_pages(node):
    yield node["page"]
    for child in node["children"]:
        yield from all_pages(child)


def main():
    seed, binary, expected = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    rng = random.Random(seed)
    pages = rng.sample(range(-1000, 100000), 60)
    links = [{"title": random_text(rng), "url": random_text(rng)} for _ in range(rng.randint(0, 4))]
    root = random_node(rng, pages, 0)
    numbers = sorted(all_pages(root))
    words = {}
    for _ in range(rng.randint(0, 15)):
        word = "".join(rng.choice("abcxyz-_0") for _ in range(rng.randint(1, 8)))
        chosen = sorted(rng.sample(numbers, rng.randint(0, min(5, len(numbers)))))
        words[word] = [[p, rng.randint(0, 1 << 20)] for p in chosen]
    index = [{"word": w, "pages": words[w]} for w in sorted(words)]

    out = bytearray()
    put_int(out, len(links))
    for link in links:
        put_string(out, link["title"])
        put_string(out, link["url"])
    put_node(out, root)
    put_int(out, len(index))
    for entry in index:
        put_string(out, entry["word"])
        put_int(out, len(entry["pages"]))
        for page, count in entry["pages"]:
            put_int(out, page)
            put_int(out, count)
    with open(binary, "wb") as f:
        f.write(out)
    with open(expected, "w", encoding="utf-8") as f:
        json.dump({"links": links, "root": root, "index": index}, f)


if __name__ == "__main__":
    main()
