#!/usr/bin/env python3
"""Reads one list setting from the IDE's settings file, independently of the IDE's own code, and
prints its items as JSON. The file is an INI file written by the toolkit: keys use "\\" between
levels and %20 for blanks, a value with commas is quoted, and inside a value "\\\\" stands for a
backslash, '\\"' for a quote and "\\xHHHH" for other characters. The setting's text joins its items
with ";" and escapes ";" and "\\" in an item with "\\".

Usage: read_setting_list.py SETTINGS_FILE SECTION KEY"""
import json
import re
import sys


def ini_value(path, section, key):
    current = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            m = re.match(r'^\[(.*)\]$', line)
            if m:
                current = m.group(1)
                continue
            if current == section and '=' in line:
                k, v = line.split('=', 1)
                if k == key:
                    return v
    raise SystemExit('no value for %s in [%s]' % (key, section))


def unescape_ini(text):
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        text = text[1:-1]
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            n = text[i + 1]
            if n == 'x':
                m = re.match(r'[0-9a-fA-F]{1,4}', text[i + 2:])
                out.append(chr(int(m.group(0), 16)))
                i += 2 + len(m.group(0))
                continue
            out.append({'n': '\n', 't': '\t', 'r': '\r', '0': '\0'}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def split_list(text):
    items, item, i = [], [], 0
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            item.append(text[i + 1])
            i += 2
            continue
        if c == ';':
            items.append(''.join(item))
            item = []
        else:
            item.append(c)
        i += 1
    items.append(''.join(item))
    return items


path, section, key = sys.argv[1:4]
print(json.dumps(split_list(unescape_ini(ini_value(path, section, key)))))
