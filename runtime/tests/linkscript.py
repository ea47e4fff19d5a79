#!/usr/bin/env python3
"""Writes the linker script the ARM link step generates from a memory map and a section placement
file, so that the run-time tests link images the way the build system will.

usage: linkscript.py MEMORY_MAP PLACEMENT OUT [--check] [--sizes STACK,IRQ,FIQ,SVC,ABT,UND,HEAP]
"""
import sys
import xml.etree.ElementTree as ET


def number(text):
    t = text.strip()
    neg = t.startswith('-')
    t = t.lstrip('+-').strip()
    if t.lower().startswith('0x'):
        v = int(t[2:], 16)
    elif t.lower().startswith('0b'):
        v = int(t[2:], 2)
    elif len(t) > 1 and t.startswith('0'):
        v = int(t[1:], 8)
    else:
        v = int(t)
    return (-v if neg else v) & 0xFFFFFFFF


def address(elem, base):
    s = elem.get('start', '')
    if not s:
        return 0
    if '+' not in s:
        return number(s)
    if s.startswith('+'):
        return (base + number(s[1:])) & 0xFFFFFFFF
    a, b = s.split('+', 1)
    return (number(a) + number(b)) & 0xFFFFFFFF


def segments(root):
    found = []

    def walk(e):
        for c in e:
            if c.tag == 'MemorySegment':
                found.insert(0, c)  # reverse document order
            else:
                walk(c)
    walk(root)
    return found


def sections(seg):
    found = []

    def walk(e):
        for c in e:
            if c.tag == 'ProgramSection':
                found.append(c)
            else:
                walk(c)
    walk(seg)
    return found


def hex8(v):
    return '%08x' % v


class Record:
    def __init__(self, prev, section, segment):
        self.prev = prev
        self.section = section
        self.segment = segment
        self.name = section.get('name', '').replace(' ', '_')
        self.done = False
        self.visiting = False
        self.last = True
        if prev:
            prev.last = False

    def stem(self):
        return self.name[1:] if self.name.startswith('.') else self.name


def main():
    args = sys.argv[1:]
    check = '--check' in args
    sizes = ['1024', '256', '256', '0', '0', '0', '1024']
    if '--sizes' in args:
        sizes = args[args.index('--sizes') + 1].split(',')
    mm_path, sp_path, out_path = [a for a in args if not a.startswith('--') and ',' not in a][:3]
    mm = ET.parse(mm_path).getroot()
    sp = ET.parse(sp_path).getroot()
    segs = segments(mm)
    seg_addr = {id(s): address(s, 0) for s in segs}
    seg_size = {id(s): number(s.get('size', '0')) for s in segs}
    out = ['MEMORY\n{\n']
    if check:
        out.append('  UNPLACED_SECTIONS (wx) : ORIGIN = 0x100000000, LENGTH = 0\n')
    for s in segs:
        access = 'rx' if s.get('access') == 'ReadOnly' else 'wx'
        out.append('  %s (%s) : ORIGIN = 0x%s, LENGTH = 0x%s\n' % (
            s.get('name'), access, hex8(seg_addr[id(s)]), hex8(seg_size[id(s)])))
    out.append('}\n\n')
    out.append('SECTIONS\n{\n')
    for s in segs:
        out.append('  __%s_segment_start__ = 0x%s;\n' % (s.get('name'), hex8(seg_addr[id(s)])))
        out.append('  __%s_segment_end__ = 0x%s;\n' % (s.get('name'), hex8(seg_addr[id(s)] + seg_size[id(s)])))
    out.append('\n')
    for label, v in zip(['__STACKSIZE__', '__STACKSIZE_IRQ__', '__STACKSIZE_FIQ__', '__STACKSIZE_SVC__',
                         '__STACKSIZE_ABT__', '__STACKSIZE_UND__', '__HEAPSIZE__'], sizes):
        out.append('  %s = %s;\n' % (label, v or '0'))
    out.append('\n')

    records = []
    for s in segs:
        prev = None
        for sec in sections(s):
            prev = Record(prev, sec, s)
            records.append(prev)
    for ps in segments(sp):
        target = None
        for part in [p for p in ps.get('name', '').split(';') if p]:
            target = next((s for s in segs if s.get('name') == part), None)
            if target is not None:
                break
        if target is None:
            sys.exit('section placement file referenced segment %s not in memory map file' % ps.get('name'))
        prev = None
        for r in records:
            if r.segment is target:
                prev = r
        for sec in sections(ps):
            prev = Record(prev, sec, target)
            records.append(prev)

    def find(name):
        return next((r for r in records if r.name == name), None)

    def write(r):
        if r.done:
            return
        if r.visiting:
            sys.exit('cyclic memory section dependency with section ' + r.name)
        r.visiting = True
        if r.prev and not r.prev.done:
            write(r.prev)
        S, G = r.section, r.segment
        SEC, STEM, SEG = r.name, r.stem(), G.get('name')
        align = number(S.get('alignment')) if S.get('alignment') else None
        if S.get('start'):
            a = address(S, seg_addr[id(G)])
            A = '0x' + hex8(a)
        else:
            if r.prev:
                p = r.prev
                A = ('__%s_load_start__ + SIZEOF(%s)' % (p.stem(), p.name)) if p.section.get('runin') is not None \
                    else '__%s_end__' % p.stem()
            else:
                A = '__%s_segment_start__' % SEG
            if align and align > 1:
                A = 'ALIGN(%s , %d)' % (A, align)
        Q = '' if S.get('load') == 'Yes' else ' (NOLOAD)'
        Z = ''
        if S.get('size'):
            if S.get('alignment'):
                Z = '    . = ALIGN(MAX(__%s_start__ + %s , .), %d);\n' % (STEM, S.get('size'), align)
            else:
                Z = '    . = MAX(__%s_start__ + %s , .);\n' % (STEM, S.get('size'))
        runins = [x for x in records if x.section.get('runin') == SEC]
        I = S.get('inputsections') or '*(%s)' % SEC
        if S.get('runin') is not None:
            RR = find(S.get('runin'))
            if RR is None:
                sys.exit('cannot find run section %s referenced in %s' % (S.get('runin'), STEM))
            if RR.prev and not RR.prev.done:
                write(RR.prev)
            if RR.section.get('start'):
                B = '0x' + hex8(address(RR.section, seg_addr[id(RR.segment)]))
            else:
                B = ('__%s_end__' % RR.prev.stem()) if RR.prev else '__%s_segment_start__' % RR.segment.get('name')
                if RR.section.get('alignment'):
                    B = 'ALIGN(%s , %d)' % (B, number(RR.section.get('alignment')))
            out.append('  __%s_load_start__ = %s;\n' % (STEM, A))
            out.append('  %s %s%s : AT(%s)\n  {\n    __%s_start__ = .;\n    %s\n' % (SEC, B, Q, A, STEM, I))
        elif runins:
            for x in runins:
                write(x)
            out.append('  %s %s%s :\n  {\n    __%s_start__ = .;\n' % (SEC, A, Q, STEM))
            for x in runins:
                out.append('    . = MAX(__%s_start__ + SIZEOF(%s), .);\n' % (STEM, x.name))
        else:
            out.append('  __%s_load_start__ = %s;\n' % (STEM, A))
            out.append('  %s %s%s :\n  {\n    __%s_start__ = .;\n    %s\n' % (SEC, A, Q, STEM, I))
        out.append(Z + '  }\n')
        out.append('  __%s_end__ = __%s_start__ + SIZEOF(%s);\n\n' % (STEM, STEM, SEC))
        if S.get('runin') is not None:
            out.append('  __%s_load_end__ = __%s_load_start__ + SIZEOF(%s);\n\n' % (STEM, STEM, SEC))
        if r.last:
            out.append('  __%s_segment_used_end__ = %s + SIZEOF(%s);\n\n' % (SEG, A, SEC))
        if check:
            size = hex8(seg_size[id(G)])
            if S.get('runin') is not None:
                out.append('  . = ASSERT((__%s_load_start__ + SIZEOF(%s)) >= __%s_segment_start__ && '
                           '(__%s_load_start__ + SIZEOF(%s)) <= (__%s_segment_start__ + 0x%s) , '
                           '"error: %s is too large to fit in %s memory segment");\n\n'
                           % (STEM, SEC, SEG, STEM, SEC, SEG, size, SEC, SEG))
            else:
                out.append('  . = ASSERT(__%s_end__ >= __%s_segment_start__ && __%s_end__ <= '
                           '(__%s_segment_start__ + 0x%s) , "error: %s is too large to fit in %s memory segment");\n\n'
                           % (STEM, SEG, STEM, SEG, size, SEC, SEG))
        r.visiting = False
        r.done = True

    for r in records:
        write(r)
    out.append('}\n\n')
    with open(out_path, 'w') as f:
        f.write(''.join(out))


if __name__ == '__main__':
    main()
