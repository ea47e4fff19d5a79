#!/usr/bin/env python3
# Writes the package target's seeds made by the package tool itself (fuzz/corpus/
# fuzz_foundation_package/kettory-*): packages of a board's support files (description, master files,
# a read-only file, nested folders), of the sample project, of files with names at the format's
# limits, and the same packages after members were deleted and replaced; each as the compressed
# package file kettory writes and as the archive inside it.
#   fuzz/make-package-seeds.py PATH-TO-KETTORY
# Run again after changing it or the package format; the seeds are checked in.
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

top = os.path.dirname(os.path.abspath(__file__))
tree = os.path.dirname(top)
kettory = os.path.abspath(sys.argv[1])
folder = os.path.join(top, 'corpus', 'fuzz_foundation_package')


def put(root, name, data, when, read_only=False):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)
    os.utime(path, (when, when))
    if read_only:
        os.chmod(path, 0o444)


def run(work, *words):
    subprocess.run([kettory, *words], cwd=work, check=True, stdout=subprocess.DEVNULL)


def archive_of(package):
    # The package magic, the big-endian length, one zlib stream.
    assert package[:8] == bytes([0x7A, 0xF4, 0x31, 0xB2, 1, 0, 0, 0])
    inflated = zlib.decompress(package[12:])
    assert int.from_bytes(package[8:12], 'big') == len(inflated)
    return inflated


def main():
    for old in os.listdir(folder):
        if old.startswith('kettory-'):
            os.remove(os.path.join(folder, old))
    work = tempfile.mkdtemp(prefix='package-seeds-')
    try:
        board = 'Alpha'
        put(work, f'packages/{board}_package.xml',
            b'<package kestrun_versions="1:1.0-9.9"><file file_name="$(SamplesDir)/Alpha/x.vzp" title="Sample"/>'
            b'<history><version name="1.0"><description>First</description></version></history></package>',
            1600000000)
        put(work, f'targets/{board}/project_templates.xml', b'<projects/>', 1600000001)
        put(work, f'samples/{board}/samples.xml', b'<examples/>', 1600000002)
        put(work, f'targets/{board}/readonly.h', b'#define RO 1\n', 1600000003, read_only=True)
        put(work, f'targets/{board}/empty.txt', b'', 1600000004)
        put(work, 'packages/installed_packages.xml', b'<packages><include filename="Alpha_package.xml"/></packages>',
            1600000005)
        put(work, 'targets/target_support.xml', b'<target_support/>', 1600000006)
        put(work, 'odd/' + 'n' * 200 + '.c', b'int n;\n', 1600000007)
        put(work, 'odd/name with spaces.h', b'/* spaces */\n', 1600000008)
        put(work, 'odd/\xe9t\xe9.txt', 'été\n'.encode(), 1600000009)
        shutil.copytree(os.path.join(tree, 'samples', 'Hello'), os.path.join(work, 'samples', 'Hello'))
        # The same bytes from every checkout.
        for root, dirs, files in os.walk(os.path.join(work, 'samples', 'Hello')):
            for name in files:
                os.utime(os.path.join(root, name), (1600000100, 1600000100))

        made = {}
        run(work, '-c', 'board.vzq', 'packages', 'targets', 'samples/Alpha')
        made['board'] = 'board.vzq'
        run(work, '-c', 'hello.vzq', 'samples/Hello')
        made['sample'] = 'hello.vzq'
        run(work, '-c', 'odd.vzq', 'odd')
        made['odd-names'] = 'odd.vzq'
        run(work, '-c', 'one.vzq', 'targets/Alpha/readonly.h')
        made['one-read-only'] = 'one.vzq'
        run(work, '-c', 'empty.vzq', 'targets/Alpha/empty.txt')
        made['one-empty-member'] = 'empty.vzq'
        # Updated packages: members taken from the old package beside new files.
        shutil.copy(os.path.join(work, 'board.vzq'), os.path.join(work, 'deleted.vzq'))
        run(work, '-d', 'deleted.vzq', 'targets/Alpha/readonly.h', 'samples/Alpha/samples.xml')
        made['board-deleted'] = 'deleted.vzq'
        shutil.copy(os.path.join(work, 'board.vzq'), os.path.join(work, 'replaced.vzq'))
        put(work, f'targets/{board}/project_templates.xml', b'<projects><project name="p"/></projects>', 1700000000)
        run(work, '-r', 'replaced.vzq', f'targets/{board}/project_templates.xml', 'odd/name with spaces.h')
        made['board-replaced'] = 'replaced.vzq'

        for label, name in made.items():
            with open(os.path.join(work, name), 'rb') as f:
                package = f.read()
            for kind, data in (('package', package), ('archive', archive_of(package))):
                with open(os.path.join(folder, f'kettory-{kind}-{label}'), 'wb') as f:
                    f.write(data)
    finally:
        for root, dirs, files in os.walk(work):
            for name in files:
                os.chmod(os.path.join(root, name), 0o644)
        shutil.rmtree(work)


main()
