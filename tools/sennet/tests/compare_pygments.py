#!/usr/bin/env python3
"""Checks sennet's page against its source and against pygments' C lexer.

The page with its tags stripped and entities decoded must equal the source byte for byte. Where
pygments and sennet both name a class, they must agree: a character pygments puts in a comment, a
keyword of C is in sennet's comment or keyword colour, a number is not in another of sennet's colours, and the directive word
of a preprocessor line is in sennet's directive colour. Prints the disagreements; exit 1 when any.
"""
import html
import re
import sys

from pygments.lexers import CLexer
from pygments.token import Comment, Keyword, Number

COLOURS = {"#ff0000": "number", "#008000": "comment", "#000080": "keyword", "#008080": "directive"}
C_KEYWORDS = set("""auto break case char const continue default do double else enum extern float for goto
if inline int long register return short signed sizeof static struct switch typedef union unsigned void
volatile while""".split())

source_bytes = open(sys.argv[1], "rb").read()
page = open(sys.argv[2], "rb").read()
source = source_bytes.decode("utf-8")
text = page.decode("utf-8")
assert text.startswith("<html><pre>") and text.endswith("</pre></html>"), "page frame"

classes = []   # sennet's class per source character
plain = []
colour = None
for m in re.finditer(r'<font color="(#[0-9a-f]{6})">|</font>|<i>|</i>|<b>|</b>|<html>|</html>|<pre>|</pre>|([^<]+)', text):
    if m.group(1):
        colour = COLOURS.get(m.group(1), "plain")
    elif m.group(2) is not None:
        chunk = html.unescape(m.group(2))
        plain.append(chunk)
        classes.extend([colour or "plain"] * len(chunk))
decoded = "".join(plain)
problems = []
if decoded.encode("utf-8") != source_bytes:
    problems.append("the page's text differs from the source")

for start, token, value in CLexer(stripnl=False, ensurenl=False).get_tokens_unprocessed(source):
    want = None
    if token in Comment.Preproc or token in Comment.PreprocFile:
        word = re.match(r"#\s*(\w+)", value)
        if word:
            s, e = start + word.start(1), start + word.end(1)
            if any(c != "directive" for c in classes[s:e]):
                problems.append("directive %r at %d is %s" % (word.group(1), s, set(classes[s:e])))
        continue
    if token in Comment:
        want = "comment"
    elif token in Number:
        want = "number"
    elif token in Keyword and value in C_KEYWORDS:
        want = "keyword"
    if want:
        for i, ch in enumerate(value):
            if ch.isspace():
                continue
            got = classes[start + i] if start + i < len(classes) else None
            # The editor leaves some numbers (floating-point ones with an exponent) plain: only a
            # class of its own that differs is a disagreement.
            if want == "number" and got == "plain":
                continue
            if got != want:
                problems.append("%s %r at %d is %s" % (want, value, start, classes[start + i]))
                break
print("\n".join(problems))
sys.exit(1 if problems else 0)
