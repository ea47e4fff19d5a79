#!/usr/bin/env python3
"""The installed templates and target files hang together: every new-file choice has a template
text, every project template names files, memory maps and property groups that exist, every
configuration it names is defined, and every section placement fits its board's memory map."""
import os
import re
import sys
import xml.etree.ElementTree as ET

stage = sys.argv[1]
targets = os.path.join(stage, 'targets')
errors = []


def expand(text):
    return text.replace('$(TargetsDir)', targets).replace('$(VeskDir)', stage)


# File templates: the references the new-file dialog asks for, each with a CDATA text.
raw = open(os.path.join(stage, 'bin', 'templates.xml'), encoding='utf-8').read()
for ref in ['C C++/C++ File', 'C C++/C File', 'C C++/Header File', 'Assembly/Assembly File',
            'Assembly/Include File', 'Misc/Memory Map File', 'Misc/Linker Placement File',
            'Misc/JavaScript File', 'Misc/XML File']:
    if not re.search(r'<template reference="%s"><!\[CDATA\[' % re.escape(ref), raw):
        errors.append('no file template text for ' + ref)

# Project templates through the master file's includes.
master = ET.parse(os.path.join(targets, 'project_templates.xml')).getroot()
configs = {c.get('name') for cs in master.iter('configurations') for c in cs}
for cs in master.iter('configurations'):
    for c in cs:
        for p in c:
            if p.get('name') == 'inherited_configurations':
                for n in p.get('value').split(';'):
                    if n and n not in configs:
                        errors.append('configuration %s inherits unknown %s' % (c.get('name'), n))
names = set()
for inc in master.iter('include'):
    path = os.path.join(targets, inc.get('filename'))
    if not os.path.exists(path):
        errors.append('included templates file missing: ' + path)
        continue
    for proj in ET.parse(path).getroot().iter('project'):
        name = proj.get('template_name')
        if name in names:
            errors.append('template name twice: ' + name)
        names.add(name)
        if proj.get('type') not in ('Executable', 'Library'):
            errors.append('%s has type %s' % (name, proj.get('type')))
        props = {p.get('name'): p.get('value') for p in proj.findall('property')}
        for f in proj.iter('file'):
            # A file with a source is copied into the new project; one without is linked in place.
            installed = f.get('source') or f.get('name')
            if not os.path.exists(expand(installed)):
                errors.append('%s names a missing file %s' % (name, installed))
        for c in proj.findall('configuration'):
            if c.get('name') not in configs:
                errors.append('%s names unknown configuration %s' % (name, c.get('name')))
        if proj.get('type') != 'Executable':
            continue
        mm_path = expand(props.get('linker_memory_map_file', ''))
        pg_path = expand(props.get('property_groups_file_path', ''))
        if not os.path.exists(mm_path) or not os.path.exists(pg_path):
            errors.append('%s: memory map or property groups missing' % name)
            continue
        mm = ET.parse(mm_path).getroot()
        segs = {s.get('name'): (int(s.get('start'), 0), int(s.get('size'), 0)) for s in mm.iter('MemorySegment')}
        spans = sorted(segs.values())
        for (a, n), (b, _) in zip(spans, spans[1:]):
            if a + n > b:
                errors.append('%s: memory segments overlap' % mm_path)
        groups = ET.parse(pg_path).getroot()
        for pg in proj.findall('propertygroup'):
            group = next((g for g in groups.findall('group') if g.get('name') == pg.get('name')), None)
            if group is None:
                errors.append('%s: unknown property group %s' % (name, pg.get('name')))
                continue
            entries = {e.get('name'): e for e in group.findall('groupEntry')}
            if pg.get('value') not in entries or group.get('default') not in entries:
                errors.append('%s: group %s lacks its entry or default' % (name, pg.get('name')))
            for entry in entries.values():
                for p in entry.findall('property'):
                    placement_path = expand(p.get('value'))
                    if p.get('name') != 'linker_section_placement_file':
                        continue
                    if not os.path.exists(placement_path):
                        errors.append('%s: placement file missing %s' % (name, placement_path))
                        continue
                    placement = ET.parse(placement_path).getroot()
                    sections = {s.get('name') for s in placement.iter('ProgramSection')}
                    for seg in placement.iter('MemorySegment'):
                        if not any(n in segs for n in seg.get('name').split(';')):
                            errors.append('%s: segment %s not in %s' % (placement_path, seg.get('name'), mm_path))
                    for s in placement.iter('ProgramSection'):
                        if s.get('runin') is not None and s.get('runin') not in sections:
                            errors.append('%s: %s runs in unknown %s' % (placement_path, s.get('name'), s.get('runin')))
                    for sym in ('.vectors', '.init', '.text', '.data', '.bss', '.heap', '.stack', '.init_array'):
                        if sym not in sections:
                            errors.append('%s lacks %s' % (placement_path, sym))

for e in errors:
    print(e)
print('%d passed, %d failed' % (0 if errors else 1, 1 if errors else 0))
sys.exit(1 if errors else 0)
