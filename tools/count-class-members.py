#!/usr/bin/env python3
"""Counts the members a class declares in its own body: functions, slots, signals and data members
(a declarator list counts each name once). Access labels, Q_OBJECT, Q_PROPERTY, friends, using
declarations and nested types (their bodies and their declarations) are not members of the class itself.
Usage: count-class-members.py HEADER CLASS [-v]"""

import re
import sys


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    # Strings and characters hold no braces or semicolons that count.
    text = re.sub(r'"(?:\\.|[^"\\])*"', '""', text)
    return re.sub(r"'(?:\\.|[^'\\])*'", "''", text)


def class_body(text, name):
    match = re.search(r"\bclass\s+" + re.escape(name) + r"\b[^;{]*\{", text)
    if not match:
        raise SystemExit(f"no class {name}")
    start = match.end()
    depth = 1
    for index in range(start, len(text)):
        if text[index] == "{":
            depth += 1
        elif text[index] == "}":
            depth -= 1
            if depth == 0:
                return text[start:index]
    raise SystemExit(f"class {name} does not end")


def statements(body):
    """The body's top-level statements: each ends with ';' at depth 0, or with the '}' that closes a
    function body or a nested type at depth 0 (a nested type's trailing ';' joins it)."""
    parts, current, depth, paren = [], [], 0, 0
    index = 0
    while index < len(body):
        char = body[index]
        current.append(char)
        if char == "(":
            paren += 1
        elif char == ")":
            paren -= 1
        elif char == "{":
            depth += 1
        elif char == "}":
            depth -= 1
            if depth == 0 and paren == 0:
                text = "".join(current).strip()
                head = text.split("{", 1)[0]
                # A braced initialiser (m_x{...};) or a nested type goes on to its ';'.
                if re.search(r"\b(struct|class|union|enum)\b", head) or not head.rstrip().endswith(")") \
                        and not re.search(r"\)\s*(const|override|final|noexcept|\s)*$", head):
                    index += 1
                    continue
                parts.append(text)
                current = []
        elif char == ";" and depth == 0 and paren == 0:
            parts.append("".join(current).strip())
            current = []
        index += 1
    return [part for part in parts if part]


def top_level_commas(text):
    """The declarators of a data member: split at commas outside brackets and template arguments."""
    parts, current, depth = [], [], 0
    for char in text:
        if char in "<({[":
            depth += 1
        elif char in ">)}]":
            depth -= 1
        if char == "," and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(char)
    parts.append("".join(current))
    return [part for part in parts if part.strip()]


def count(text, name):
    members = []
    body = class_body(strip_comments(text), name)
    body = re.sub(r"\b(public|protected|private)\s*(slots|Q_SLOTS)?\s*:(?!:)|\b(signals|Q_SIGNALS)\s*:", " ", body)
    body = re.sub(r"\b(Q_OBJECT|Q_GADGET)\b", " ", body)
    body = re.sub(r"\b(Q_PROPERTY|Q_ENUM|Q_FLAG|Q_DISABLE_COPY)\s*\([^()]*\)", " ", body)
    for statement in statements(body):
        statement = statement.strip()
        if not statement or statement == ";" or re.match(r"(friend|using|typedef|static_assert)\b", statement):
            continue
        # A nested type, defined here or only declared (struct Private;), is no member.
        if re.match(r"(struct|class|union|enum)\b[^(]*\{", statement) \
                or re.fullmatch(r"(struct|class|union|enum)\s+\w+\s*;?", statement):
            continue
        if "(" in statement.split("=", 1)[0].split("{", 1)[0]:
            members.append(statement)
        else:
            # int a = 0, b; counts a and b.
            declarators = top_level_commas(statement.rstrip(";"))
            members.extend([statement] * len(declarators))
    return members


def main():
    args = [a for a in sys.argv[1:] if a != "-v"]
    if len(args) != 2:
        raise SystemExit(__doc__)
    with open(args[0], encoding="utf-8") as source:
        members = count(source.read(), args[1])
    if "-v" in sys.argv:
        for member in members:
            print(" ".join(member.split())[:140])
    print(len(members))


if __name__ == "__main__":
    main()
