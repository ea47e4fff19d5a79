#!/usr/bin/env python3
"""Checks every local link of the HTML pages below a folder: the file exists inside the folder and a
fragment names an anchor (a name or id) of the page. Prints one line per broken link."""
import html.parser
import os
import sys
import urllib.parse

root = os.path.realpath(sys.argv[1])


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links = []
        self.anchors = set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for key in ("name", "id"):
            if a.get(key):
                self.anchors.add(a[key])
        for attr in {"a": ["href"], "img": ["src"], "link": ["href"], "script": ["src"]}.get(tag, []):
            if a.get(attr):
                self.links.append(a[attr])


pages = {}


def parse(path):
    if path not in pages:
        p = Page()
        with open(path, encoding="latin-1") as f:
            p.feed(f.read())
        pages[path] = p
    return pages[path]


broken = []
for folder, _, files in os.walk(root):
    for name in files:
        if not name.endswith(".html"):
            continue
        path = os.path.join(folder, name)
        for link in parse(path).links:
            url = urllib.parse.urlsplit(link)
            if url.scheme and url.scheme != "file":
                continue
            target = path if not url.path else os.path.realpath(
                os.path.join(folder, urllib.parse.unquote(url.path)))
            if not target.startswith(root + os.sep) or not os.path.isfile(target):
                broken.append("%s: %s" % (os.path.relpath(path, root), link))
            elif url.fragment and target.endswith(".html") and url.fragment not in parse(target).anchors:
                broken.append("%s: %s (no anchor)" % (os.path.relpath(path, root), link))
print("\n".join(broken))
sys.exit(1 if broken else 0)
