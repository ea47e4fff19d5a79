#!/usr/bin/env python3
# Writes the generated seeds of the fuzz targets (fuzz/corpus/NAME/gen-*): request streams of the
# simulator server, package archives and files, and the exchanges of the adapter, loader, driver
# service and single-instance targets. Run again after changing it; the seeds are checked in.
import os
import struct
import zlib

top = os.path.dirname(os.path.abspath(__file__))


def u8(*v): return bytes(v)
def u16(v): return struct.pack('<H', v & 0xFFFF)
def u32(*v): return b''.join(struct.pack('<I', x & 0xFFFFFFFF) for x in v)
def be32(v): return struct.pack('>I', v & 0xFFFFFFFF)


def write(name, seeds):
    folder = os.path.join(top, 'corpus', name)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.startswith('gen-'):
            os.remove(os.path.join(folder, old))
    for label, data in seeds.items():
        with open(os.path.join(folder, 'gen-' + label), 'wb') as f:
            f.write(data)


# Simulator server: the first byte chooses the core (bits 0-1 architecture, 2-5 core, 7 big-endian).
class Q:
    reset = u8(1)
    def write_word(a, v): return u8(2) + u32(a, v)
    def read_word(a): return u8(3) + u32(a)
    def write_half(a, v): return u8(4) + u32(a) + u16(v)
    def read_half(a): return u8(5) + u32(a)
    def write_block(a, data): return u8(6) + u32(a, len(data)) + data
    def read_block(a, n): return u8(7) + u32(a, n)
    def erase(a, n): return u8(8) + u32(a, n)
    erase_all = u8(9)
    def write_reg(n, v): return u8(10, n) + u32(v)
    def read_reg(n): return u8(11, n)
    def read_cp(cp, n, variant): return u8(12, cp, n, variant)
    def write_cp(cp, n, variant, v): return u8(13, cp, n, variant) + u32(v)
    def add_bp(address, length, value=0, mask=0, count=0, flags=0): return u8(14) + u32(address, length, value, mask, count, flags)
    def remove_bp(i): return u8(15) + u32(i)
    remove_temporary = u8(16)
    hit = u8(17)
    def set_catch(mask): return u8(18) + u32(mask)
    get_catch = u8(19)
    catch_cause = u8(20)
    go = u8(21)
    def interrupt(kind): return u8(22) + u32(kind)
    stop = u8(23)
    status = u8(24)
    def write_dcc(*words): return u8(25) + u32(len(words), *words)
    def read_dcc(n): return u8(26) + u32(n)
    def get_option(s): return u8(27, s)
    def set_option(s, v): return u8(28, s, v)
    count_size = u8(29)
    counts = u8(30)
    reset_statistics = u8(31)
    trace_length = u8(32)
    trace = u8(33)
    stop_and_remove = u8(34)
    quit = u8(35)
    idle = b'\0' * 8


def arm(*words): return b''.join(struct.pack('<I', w) for w in words)
def thumb(*halves): return b''.join(struct.pack('<H', h) for h in halves)


# ARM: count up in r0, store it at 0x1000, loop; a DCC echo; an undefined instruction and an SVC.
arm_loop = arm(0xE3A00000, 0xE3A01A01, 0xE2800001, 0xE5810000, 0xE5912000, 0xEAFFFFFB)
arm_dcc = arm(0xEE101E10, 0xE3110001, 0x0AFFFFFC, 0xEE110E10, 0xEE010E10, 0xEAFFFFF9)
arm_faults = arm(0xE7F000F0, 0xEF000000, 0xE1A0F00E, 0xE12FFF1E)
thumb_loop = thumb(0x2000, 0x4901, 0x3001, 0x6008, 0xE7FC, 0xBF00, 0x1000, 0x0000)
thumb_faults = thumb(0xBE00, 0xDF00, 0xDE00, 0x4770)


def run(program, pc=0, thumb_bit=False, sp=0x8000):
    cpsr = 0x1D3 | (0x20 if thumb_bit else 0)
    return (Q.write_block(0, program) + Q.write_reg(13, sp) + Q.write_reg(15, pc)
            + Q.write_reg(16, cpsr) + Q.go + Q.idle + Q.stop + Q.read_reg(0) + Q.read_reg(15) + Q.status)


def quellin_seeds():
    s = {}
    for core, choice in (('arm7', 0x01), ('arm9', 0x05), ('cortexm3', 0x02), ('big-arm7', 0x81), ('xscale', 0x0D)):
        c = u8(choice)
        s[core + '-memory'] = c + (Q.write_word(0x100, 0x12345678) + Q.read_word(0x100) + Q.write_half(0x104, 0xABCD)
                                   + Q.read_half(0x104) + Q.write_block(0x200, bytes(range(64))) + Q.read_block(0x200, 64)
                                   + Q.read_word(0xFFFFFFFC) + Q.erase(0x200, 16) + Q.erase_all + Q.status)
        s[core + '-registers'] = c + b''.join(Q.write_reg(n, 0x1000 + n) + Q.read_reg(n) for n in (0, 1, 7, 13, 14, 15, 16, 17, 36, 40))
        s[core + '-coprocessor'] = c + Q.read_cp(15, 0, 0) + Q.write_cp(15, 1, 0, 0x78) + Q.read_cp(15, 1, 0) + Q.read_cp(14, 0, 0)
        s[core + '-run'] = c + run(thumb_loop if core == 'cortexm3' else arm_loop, thumb_bit=core == 'cortexm3')
        s[core + '-faults'] = c + run(thumb_faults if core == 'cortexm3' else arm_faults, thumb_bit=core == 'cortexm3') + Q.catch_cause
        s[core + '-breakpoints'] = c + (Q.write_block(0, arm_loop) + Q.add_bp(0x8, 4) + Q.add_bp(0x1000, 4, 5, 0xFF, 0, 2)
                                        + Q.add_bp(0x10, 4, 0, 0, 3, 1) + Q.go + Q.idle + Q.hit + Q.remove_bp(1)
                                        + Q.remove_temporary + Q.go + Q.idle + Q.stop_and_remove + Q.status)
        s[core + '-catch-interrupt'] = c + (Q.set_catch(0xFF) + Q.get_catch + Q.write_block(0, arm_loop) + Q.go
                                            + Q.interrupt(1) + Q.idle + Q.interrupt(2) + Q.idle + Q.stop + Q.catch_cause)
        s[core + '-statistics'] = c + (Q.set_option(1, 1) + Q.set_option(2, 1) + Q.set_option(3, 1) + Q.get_option(1)
                                       + Q.write_block(0, arm_loop) + Q.go + Q.idle + Q.stop + Q.count_size + Q.counts
                                       + Q.trace_length + Q.trace + Q.reset_statistics + Q.set_option(0, 1) + Q.get_option(0))
    s['arm7-debug-comms'] = u8(1) + (Q.write_block(0, arm_dcc) + Q.go + Q.write_dcc(1, 2, 3) + Q.idle + Q.read_dcc(3)
                                     + Q.stop + Q.write_dcc(7) + Q.read_dcc(1))
    s['arm7-quit'] = u8(1) + Q.reset + Q.status + Q.quit + Q.status
    s['unknown-commands'] = u8(1) + u8(0, 36, 99, 255) + Q.status
    return s


# Package archives: header (magic, count), 1040-byte entries (name, offset, size, read-only, time).
def archive(members, table_offset_fix=None):
    header = struct.pack('<II', 0x4152C3C8, len(members))
    data_start = 8 + 1040 * len(members)
    table, blob = b'', b''
    for name, content, read_only, *rest in members:
        offset = rest[0] if rest else data_start + len(blob)
        size = rest[1] if len(rest) > 1 else len(content)
        table += name.ljust(1024, b'\0')[:1024] + struct.pack('<IIII', offset, size, read_only, 1700000000)
        blob += content
    return header + table + blob


def package(archive_bytes):
    return bytes([0x7A, 0xF4, 0x31, 0xB2, 1, 0, 0, 0]) + be32(len(archive_bytes)) + zlib.compress(archive_bytes)


def package_seeds():
    s = {}
    archives = {
        'empty': archive([]),
        'one': archive([(b'readme.txt', b'hello\n', 0)]),
        'nested-read-only': archive([(b'src/main.c', b'int main(void){return 0;}\n', 1), (b'src/sub/a.h', b'#pragma once\n', 0)]),
        'names-to-refuse': archive([(b'../escape', b'x', 0), (b'/abs/path', b'y', 0), (b'a/../../b', b'z', 0), (b'C:\\win', b'w', 0), (b'dir/', b'', 0)]),
        'same-bytes-twice': archive([(b'a', b'shared', 0), (b'b', b'', 0, 8 + 2080, 6)]),
        'member-past-end': archive([(b'big', b'abc', 0, 8 + 1040, 1000)]),
        'offset-overflow': archive([(b'wrap', b'abc', 0, 0xFFFFFFF0, 0x20)]),
        'name-full-length': archive([(b'n' * 1024, b'data', 0)]),
    }
    for label, a in archives.items():
        s['archive-' + label] = a
        s['package-' + label] = package(a)
    full = archives['one']
    s['archive-truncated-table'] = full[:8 + 500]
    s['archive-count-too-large'] = struct.pack('<II', 0x4152C3C8, 0x7FFFFFFF) + full[8:]
    s['archive-bad-magic'] = b'\0\0\0\0' + full[4:]
    p = package(full)
    s['package-truncated-stream'] = p[:len(p) - 5]
    s['package-length-too-small'] = p[:8] + be32(3) + p[12:]
    s['package-length-huge'] = p[:8] + be32(0xFFFFFFFF) + p[12:]
    s['package-not-zlib'] = p[:12] + b'not a zlib stream'
    s['package-magic-only'] = p[:8]
    return s


# Serial loader: operation bytes (bit 4: an address follows), a 12-bit count, then the replies.
def loader_seeds():
    ok = lambda tag: u8(255 - tag, 1)
    connect = u8(0x00) + u16(0) + ok(1)
    info = bytes([255 - 8]) + u16(1) + u16(2) + u32(*range(7)) + u16(3) + u16(0) + u16(4) + u16(0) + b'Boot loader 1.0'.ljust(40, b'\0')
    info = info.ljust(77, b'\0')
    return {
        'connect-disconnect': connect + u8(1) + u16(0) + ok(2),
        'busy-then-ready': u8(0) + u16(0) + u8(254, 255) + u8(254, 255) + ok(1),
        'always-busy': u8(0) + u16(0) + u8(254, 255) * 10,
        'write-read-verify': connect + u8(0x12) + u32(0x40000000) + u16(16) + ok(3) + u8(0x13) + u32(0x40000000) + u16(8) + ok(4)
        + bytes(range(8)) + u8(4) + u16(4) + u8(248, 1) + u32(0x12345678),
        'erase': connect + u8(5) + u16(100) + ok(5) + u8(6) + u16(0) + ok(6) + u8(0, 0),
        'loader-info': connect + u8(7) + u16(0) + info,
        'wrong-tags': connect + u8(3) + u16(4) + u8(1, 1) + u8(5) + u16(1) + u8(250, 0) + u8(7) + u16(0) + u8(0),
        'not-connected': u8(2) + u16(4) + u8(3) + u16(4),
    }


# Linvor: mode (bit 0 the packet engine), flags (2 bytes), four paddings, then operations and answers.
def linvor_seeds():
    head = lambda mode: u8(mode) + u16(0x0102) + u8(0, 0, 0, 0)
    open_reply = u8(0xEF) + b'Linvor ARM 2.4'.ljust(63, b'\0')
    version = bytes([255 - 8]) + b'\0' * 32 + u16(2) + u16(0) + u16(4) + u16(0) + b'Linvor firmware'.ljust(40, b'\0')
    version = version.ljust(77, b'\0')
    op = lambda code, n=0, address=0: u8(code, n) + u32(address)
    packet = lambda *b: bytes(b).ljust(64, b'\0')
    firmware = u8(2) + packet(0, 2, 0, 1, 0, 4, 0, 0x1F)
    return {
        'command-open-version': head(0) + open_reply + op(1) + version + op(2, 5) + u32(1),
        'command-memory': head(0) + open_reply + op(26, 4, 0x1000) + op(24, 8, 0x2000) + bytes(8) + op(38, 4, 0x20000000) + u32(4) + u32(1, 2, 3, 4),
        'command-dcc': head(0) + open_reply + op(31, 3) + u32(5) + u32(1, 2, 3, 4, 5) + op(34, 2) + u32(2) + u32(7, 8),
        'command-registers': head(0) + open_reply + op(22) + bytes(148) + op(19, 3, 0x55) + u32(0x55) + op(39) + bytes(80),
        'command-bad-open': head(0) + u8(0x00) + bytes(63),
        'packet-open': head(1) + firmware + u8(2) + packet(0),
        'packet-memory': head(1) + firmware + op(28, 64, 0x1000) + u8(2) + bytes(64) + op(29, 16) + u8(2) + packet(1),
        'packet-empty-and-failed': head(1) + firmware + op(11) + u8(1) + u8(2) + packet(0, 0, 0, 7) + op(16, 2) + u8(0),
        'packet-silent': head(1),
    }


# J-Link: mode (core, interface, byte order, speed), then the library's answers and operations.
def jlink_seeds():
    ok_connect = u8(0, 0) + u8(0) + u32(40000) + u8(0) + u8(0) + u32(0)
    return {
        'arm7-connect': u8(0) + ok_connect + bytes(64),
        'arm9-connect': u8(1) + ok_connect + bytes(64),
        'cortexm3-connect': u8(2) + ok_connect + bytes(64),
        'swd': u8(0x12) + ok_connect + u8(0, 3) + bytes(64),
        'open-error': u8(2, 0, 1),
        'reported-error': u8(2) + u8(0xEE, 0),
        'cortexm3-memory': u8(2) + ok_connect + bytes(40) + u8(0) + u32(0x20000000) + u16(16) + u8(0) + bytes(16) + u8(0)
        + u8(5 | 0x40) + u32(0x20000000) + u16(4) + bytes(32),
        'arm7-dcc-scan': u8(0) + ok_connect + bytes(40) + u8(12) + u32(0) + u16(16) + bytes(40) + u8(16) + u32(7) + u16(4) + bytes(16),
    }


# Driver service: mode (bits 0-2 the descriptor, 3 split header, 4 channel set-up, 5 no answer), stream.
def service_seeds():
    req = lambda code, inp=b'', out=0, flags=0: u32(code, len(inp), out, flags) + inp
    version, connect, clock, tap_reset, read_ice = 0x9C406480, 0x9C402400, 0x9C406414, 0x9C406420, 0x9C406444
    stream = (req(connect, u8(0, 1, 0, 0) + bytes(16), 0) + req(version, b'', 34) + req(clock, u32(100))
              + req(tap_reset) + req(read_ice, u32(0), 4) + req(version, b'', 34, 1) + req(clock, u32(300000)))
    return {
        'plain-requests': u8(0) + stream,
        'split-header': u8(8) + stream,
        'pipe-passed': u8(4) + stream,
        'channel': u8(0x11) + u8(3) + bytes(40),
        'channel-unsealed': u8(0x12) + stream,
        'channel-too-small': u8(0x13) + stream,
        'channel-no-descriptor': u8(0x10) + stream,
        'too-long': u8(0) + u32(version, 0x200000, 0x200000, 0) + bytes(16),
        'cut-short': u8(0) + req(version, b'', 34)[:10],
    }


# Driver channel: a count, then slots (code pick, areas, flags, check) and their input bytes.
def channel_seeds():
    import re
    names = re.findall(r'WENDRIK_REQUEST\((\w+),', open(os.path.join(top, '..', 'driver', 'WendrikRequests.def')).read())
    pick = lambda name: u8(names.index(name))
    area = lambda offset, length: u8(offset >> 8 & 0x0F, offset & 0xFF) + u8(length >> 8 & 3, length & 0xFF)
    def slot(name, inp=b'', out=0, flags=1, mask=0, value=0, at=0):
        return pick(name) + area(at, len(inp)) + area(at + 8, out) + u8(flags) + u32(mask, value) + inp
    connect = slot('JTAG_CONNECT', u8(0, 1, 0, 0) + bytes(16))
    return {
        'connect-version': u8(1) + connect + slot('JTAG_GET_VERSION', out=34, at=64),
        'clocks-and-scan': u8(2) + connect + slot('JTAG_CLOCK', u32(70000), at=32) + slot('JTAG_SCAN', u32(40, 3, 1, 15, 0) + bytes(15), 20, at=64),
        'checked-and-guarded': u8(3) + connect + slot('ARM_READ_ICE_REGISTER', u32(1), 4, 5, 0xFF, 0x12, 32)
        + slot('ARM_WRITE_ICE_REGISTER', u32(1, 2), 0, 3, at=64) + slot('JTAG_TAP_RESET', flags=1, at=96),
        'adi': u8(3) + connect + slot('ADI_WRITE_REGISTER', u32(4, 0x50000000), 4, at=32) + slot('ADI_READ_WORDS', u32(0x20000000), 64, at=64),
    }


# Single instance: mode (bits 0-1 piece size, bit 2 the length made here), then the message.
def single_seeds():
    return {
        'file': u8(4) + b'@DIR@/main.c',
        'file-in-bytes': u8(5) + b'@DIR@/main.c',
        'empty': u8(4),
        'relative': u8(4) + b'main.c',
        'folder': u8(6) + b'@DIR@',
        'missing': u8(4) + b'@DIR@/absent.c',
        'newline': u8(4) + b'@DIR@/main.c\n',
        'not-utf8': u8(4) + b'@DIR@/\xff\xfe.c',
        'own-length': u8(0) + be32(12) + b'@DIR@/main.c',
        'too-long': u8(0) + be32(5000) + b'x' * 64,
        'cut-short': u8(3) + be32(100) + b'abc',
    }


# Simulator pipe: steps (client writes, closes, server looks, reads, writes, begins, client reads, goes).
def pipe_seeds():
    return {
        'request-reply': u8(0, 8) + bytes(range(9)) + u8(2, 3, 4) + u8(4 | 0x10) + u8(5, 4, 7, 6) + u8(1, 2, 3, 9),
        'half-and-word': u8(0, 5) + b'\x01\x02\x03\x04\x05\x06' + u8(4, 4 | 0x10) + u8(5 | 0x20, 2, 5 | 0x20, 4, 7),
        'client-gone': u8(0, 2) + b'abc' + u8(8, 5, 10, 6, 5, 3, 1, 3, 200, 2),
        'big-reply': u8(5 | 0x10, 255, 7, 5 | 0x10, 255, 5 | 0x10, 255, 7),
        'closed-empty': u8(1, 2, 3, 1, 4),
    }


write('quellin_server_fuzz', quellin_seeds())
write('fuzz_foundation_package', package_seeds())
write('target_loader_serial_fuzz', loader_seeds())
write('target_jtag_linvor_fuzz', linvor_seeds())
write('target_jtag_jlink_fuzz', jlink_seeds())
write('driver_service_fuzz', service_seeds())
write('ide_single_instance_fuzz', single_seeds())
write('quellin_pipe_fuzz', pipe_seeds())
write('driver_channel_fuzz', channel_seeds())
