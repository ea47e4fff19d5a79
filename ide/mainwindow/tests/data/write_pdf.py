#!/usr/bin/env python3
"""Writes a PDF of PAGES pages with named destinations, for the viewer's jump tests.

Usage: write_pdf.py OUTPUT PAGES
Destinations "chapter<N>" (N from 1) lead to a page N * 5 modulo PAGES (from 0) through a name tree of two leaves under the
catalogue's /Names; "old<N>" to (N - 1) * 3 modulo PAGES through the older /Dests dictionary, every second one as a
dictionary with /D. Each page shows its number.
"""
import sys


def main():
    out, pages = sys.argv[1], int(sys.argv[2])
    objects = {}
    page_ids = [10 + i for i in range(pages)]
    content_ids = [10 + pages + i for i in range(pages)]
    font = 3
    objects[font] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    kids = b" ".join(b"%d 0 R" % p for p in page_ids)
    objects[2] = b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % pages
    for i, (p, c) in enumerate(zip(page_ids, content_ids)):
        text = b"BT /F1 48 Tf 100 600 Td (Page %d) Tj ET" % (i + 1)
        objects[c] = b"<< /Length %d >>\nstream\n" % len(text) + text + b"\nendstream"
        objects[p] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
                      b"/Resources << /Font << /F1 %d 0 R >> >> >>" % (c, font))
    names = sorted(b"chapter%d" % (i + 1) for i in range(pages))
    half = len(names) // 2 or 1
    leaves = [names[:half], names[half:]]
    leaf_ids = [4, 5]
    for leaf_id, leaf in zip(leaf_ids, leaves):
        if not leaf:
            leaf = names[:1]
        pairs = b" ".join(b"(%s) [%d 0 R /XYZ 0 792 null]" % (n, page_ids[(int(n[7:]) * 5) % pages]) for n in leaf)
        objects[leaf_id] = (b"<< /Limits [(%s) (%s)] /Names [" % (leaf[0], leaf[-1])) + pairs + b"] >>"
    objects[6] = b"<< /Kids [4 0 R 5 0 R] >>"
    olds = []
    for i in range(pages):
        dest = b"[%d 0 R /Fit]" % page_ids[(i * 3) % pages]
        olds.append(b"/old%d " % (i + 1) + (b"<< /D " + dest + b" >>" if i % 2 else dest))
    objects[7] = b"<< " + b" ".join(olds) + b" >>"
    objects[1] = b"<< /Type /Catalog /Pages 2 0 R /Names << /Dests 6 0 R >> /Dests 7 0 R >>"

    body = b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(body)
        body += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    size = max(objects) + 1
    xref = len(body)
    body += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        if number in offsets:
            body += b"%010d 00000 n \n" % offsets[number]
        else:
            body += b"0000000000 65535 f \n"
    body += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
    with open(out, "wb") as f:
        f.write(body)


if __name__ == "__main__":
    main()
