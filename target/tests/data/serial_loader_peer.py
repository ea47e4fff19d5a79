"""A boot loader for the serial loader target's tests, on one end of a pseudo-terminal pair.

usage: serial_loader_peer.py PORT LOG MEMORY MODE
It answers the connect request busy three times and then succeeds (MODE "busy3"), always busy
("busy"), or with a wrong tag ("badtag"). Every request is logged as "<ms> <hex bytes>"; on
disconnect the bytes written so far go to MEMORY, from the lowest address written to the highest,
zeros where nothing was written.
"""
import struct
import sys
import time

import serial

KEY = struct.pack('<I', 0x4B4C5244)


def crc32(data):
    crc = 0xFFFFFFFF
    for b in data:
        crc ^= b << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc ^ 0xFFFFFFFF


def main():
    port, log_path, memory_path, mode = sys.argv[1:5]
    link = serial.Serial(port, 9600, timeout=10)
    log = open(log_path, 'w')
    start = time.monotonic()
    written = {}
    erased = set()
    connects = 0

    def read(n):
        data = link.read(n)
        if len(data) != n:
            raise SystemExit('peer: short read')
        return data

    def note(request):
        log.write('%d %s\n' % (int((time.monotonic() - start) * 1000), request.hex()))
        log.flush()

    while True:
        header = read(5)
        tag = header[0]
        if header[1:] != KEY:
            note(header)
            raise SystemExit('peer: wrong request key')
        if tag in (3, 4, 5, 7):
            body = read(8)
            address, count = struct.unpack('<II', body)
            data = read(count) if tag == 3 else b''
            note(header + body + data)
        else:
            note(header)
        if tag == 1:
            connects += 1
            if mode == 'badtag':
                link.write(bytes([253, 1]))
            elif mode == 'busy' or (mode == 'busy3' and connects <= 3):
                link.write(bytes([254, 255]))
            else:
                link.write(bytes([254, 1]))
        elif tag == 2:
            link.write(bytes([253, 1]))
            link.flush()
            low = min(written) if written else 0
            top = max(written) + 1 if written else 0
            with open(memory_path, 'wb') as out:
                out.write(bytes(written.get(a, 0) for a in range(low, top)))
            return
        elif tag == 3:
            for i, b in enumerate(data):
                written[address + i] = b
            link.write(bytes([252, 1]))
        elif tag == 4:
            link.write(bytes([251, 1]) + bytes(written.get(address + i, 0xFF) for i in range(count)))
        elif tag == 5:
            for a in range(address, address + count):
                erased.add(a)
                written.pop(a, None)
            link.write(bytes([250, 1]))
        elif tag == 6:
            written.clear()
            link.write(bytes([249, 1, 0, 0]))
        elif tag == 7:
            data = bytes(written.get(address + i, 0xFF) for i in range(count))
            link.write(bytes([0x5A, 0xA5]) + struct.pack('<I', crc32(data)))
        elif tag == 8:
            reply = bytearray(77)
            reply[0] = 247
            reply[1:5] = struct.pack('<HH', 0x1234, 0x5678)
            reply[33:35] = struct.pack('<H', 2)
            reply[37:39] = struct.pack('<H', 7)
            text = b'Test boot loader for the serial target'
            reply[41:41 + len(text)] = text[:36]
            link.write(bytes(reply))
        link.flush()


main()
