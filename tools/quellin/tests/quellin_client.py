"""A client of the simulator server over two pipes, as a parent process drives it."""
import os
import select
import struct
import subprocess
import time

COMMANDS = {
    "Reset": 1, "WriteWord": 2, "ReadWord": 3, "WriteHalfword": 4, "ReadHalfword": 5,
    "WriteBlock": 6, "ReadBlock": 7, "Erase": 8, "EraseAll": 9, "WriteRegister": 10,
    "ReadRegister": 11, "ReadCoprocessorRegister": 12, "WriteCoprocessorRegister": 13,
    "AddBreakpoint": 14, "RemoveBreakpoint": 15, "RemoveTemporaryBreakpoints": 16,
    "HitBreakpoint": 17, "SetVectorCatch": 18, "GetVectorCatch": 19, "GetVectorCatchCause": 20,
    "Go": 21, "RaiseInterrupt": 22, "Stop": 23, "Status": 24, "WriteDebugComms": 25,
    "ReadDebugComms": 26, "GetOption": 27, "SetOption": 28, "GetExecutionCountSize": 29,
    "GetExecutionCounts": 30, "ResetStatistics": 31, "GetTraceLength": 32, "GetTrace": 33,
    "StopAndRemoveBreakpoints": 34, "Quit": 35,
}

EXECUTE, DATA_READ, DATA_WRITE, INVERT, TEMPORARY = 0x04, 0x08, 0x10, 0x01, 0x02


# Where the banked registers of each mode live among the 37 register numbers.
BANKS = {0x11: {8: 17, 9: 18, 10: 19, 11: 20, 12: 21, 13: 22, 14: 23},
         0x13: {13: 25, 14: 26}, 0x17: {13: 28, 14: 29}, 0x12: {13: 31, 14: 32}, 0x1B: {13: 34, 14: 35}}


def current_register_number(n, cpsr):
    """The number of register n (0-16) as the program sees it in the mode of cpsr."""
    return BANKS.get(cpsr & 0x1F, {}).get(n, n)


class ServerGone(Exception):
    pass


def load_segments(elf_path):
    """(address, bytes) of every loadable segment of a 32-bit little-endian ELF file, and the entry."""
    with open(elf_path, "rb") as f:
        data = f.read()
    entry, phoff = struct.unpack_from("<II", data, 24)
    phentsize, phnum = struct.unpack_from("<HH", data, 42)
    segments = []
    for i in range(phnum):
        p_type, offset, _vaddr, paddr, filesz, _memsz = struct.unpack_from("<6I", data, phoff + i * phentsize)
        if p_type == 1 and filesz:
            segments.append((paddr, data[offset:offset + filesz]))
    return entry, segments


class Quellin:
    def __init__(self, program, library, arch="v4T", core="ARM7TDMI", endian="le", library_args=(),
                 handshake=True):
        self.to_server_r, self.to_server_w = os.pipe()
        self.from_server_r, self.from_server_w = os.pipe()
        args = [program, str(self.to_server_r), str(self.from_server_w), arch, core, library, endian]
        args += list(library_args)
        self.process = subprocess.Popen(args, pass_fds=(self.to_server_r, self.from_server_w),
                                        stderr=subprocess.PIPE)
        os.close(self.to_server_r)
        os.close(self.from_server_w)
        self.status = None
        if handshake:
            self.send(b"\x00")
            self.status = self.receive(1)[0]
            if self.status != 0:
                self.send(b"\x00")

    def send(self, data):
        os.write(self.to_server_w, data)

    def receive(self, n, timeout=10.0):
        out = b""
        deadline = time.monotonic() + timeout
        while len(out) < n:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_server_r], [], [], left)[0]:
                raise ServerGone("no reply (%d of %d bytes)" % (len(out), n))
            chunk = os.read(self.from_server_r, n - len(out))
            if not chunk:
                raise ServerGone("reply pipe closed")
            out += chunk
        return out

    def nothing_waiting(self, wait=0.2):
        return not select.select([self.from_server_r], [], [], wait)[0]

    def command(self, name, operands=b"", reply=0):
        """Sends a command; returns (state byte, the reply bytes after it)."""
        self.send(bytes([COMMANDS[name]]) + operands)
        answer = self.receive(1 + reply)
        return answer[0], answer[1:]

    def close(self, expect_quit=True):
        if self.process.returncode is not None and self.process.stderr.closed:
            return self.process.returncode
        try:
            if expect_quit and self.process.poll() is None:
                self.command("Quit")
        finally:
            for fd in (self.to_server_w, self.from_server_r):
                try:
                    os.close(fd)
                except OSError:
                    pass
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.stderr = self.process.stderr.read().decode(errors="replace")
            self.process.stderr.close()
        return self.process.returncode

    # Memory and registers.
    def write_word(self, address, value):
        return self.command("WriteWord", struct.pack("<II", address, value))[0]

    def read_word(self, address):
        s, r = self.command("ReadWord", struct.pack("<I", address), 4)
        return struct.unpack("<I", r)[0]

    def write_halfword(self, address, value):
        return self.command("WriteHalfword", struct.pack("<IH", address, value))[0]

    def read_halfword(self, address):
        s, r = self.command("ReadHalfword", struct.pack("<I", address), 2)
        return struct.unpack("<H", r)[0]

    def write_block(self, address, data):
        return self.command("WriteBlock", struct.pack("<II", address, len(data)) + data)[0]

    def read_block(self, address, length):
        return self.command("ReadBlock", struct.pack("<II", address, length), length)[1]

    def write_register(self, n, value):
        return self.command("WriteRegister", struct.pack("<BI", n, value))[0]

    def read_register(self, n):
        return struct.unpack("<I", self.command("ReadRegister", struct.pack("<B", n), 4)[1])[0]

    def registers(self):
        return [self.read_register(n) for n in range(17)]

    def current_registers(self):
        """r0-r15 of the current mode, then CPSR."""
        cpsr = self.read_register(16)
        return [self.read_register(current_register_number(n, cpsr)) for n in range(16)] + [cpsr]

    def load(self, elf_path):
        entry, segments = load_segments(elf_path)
        for address, data in segments:
            self.write_block(address, data)
        self.write_register(15, entry)
        return entry

    # Execution.
    def add_breakpoint(self, start, length=1, flags=EXECUTE):
        s, r = self.command("AddBreakpoint", struct.pack("<6I", start, length, 0, 0, flags, 0), 4)
        return struct.unpack("<I", r)[0]

    def remove_breakpoint(self, identifier):
        return self.command("RemoveBreakpoint", struct.pack("<I", identifier))[0]

    def hit_breakpoint(self):
        return struct.unpack("<I", self.command("HitBreakpoint", reply=4)[1])[0]

    def go(self):
        """Starts a stopped simulator: its one-byte answer."""
        self.send(bytes([COMMANDS["Go"]]))
        return self.receive(1)[0]

    def state(self):
        """(state, executed instructions) from Status."""
        s, r = self.command("Status", reply=4)
        return s, struct.unpack("<I", r)[0]

    def run_until_stopped(self, timeout=10.0):
        self.go()
        deadline = time.monotonic() + timeout
        while True:
            s, count = self.state()
            if s == 1:
                return count
            if time.monotonic() > deadline:
                raise AssertionError("the simulator did not stop")
            time.sleep(0.002)

    def step(self):
        """One instruction: a breakpoint that fires everywhere, removed afterwards."""
        b = self.add_breakpoint(0, 0, EXECUTE | INVERT)
        self.run_until_stopped()
        self.remove_breakpoint(b)

    def option(self, selector):
        return self.command("GetOption", bytes([selector]), 1)[1][0]

    def set_option(self, selector, value):
        return self.command("SetOption", bytes([selector, value]))[0]

    def trace(self):
        n = struct.unpack("<I", self.command("GetTraceLength", reply=4)[1])[0]
        s, r = self.command("GetTrace", reply=4 * n)
        return list(struct.unpack("<%dI" % n, r))

    def execution_counts(self):
        n = struct.unpack("<I", self.command("GetExecutionCountSize", reply=4)[1])[0]
        s, r = self.command("GetExecutionCounts", reply=8 * n)
        words = struct.unpack("<%dI" % (2 * n), r)
        return list(zip(words[0::2], words[1::2]))
