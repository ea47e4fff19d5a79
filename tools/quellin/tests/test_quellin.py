"""The simulator server driven over its pipes: handshake, memory, registers, runs, breakpoints,
statistics, the debug channel, interrupts and bad input."""
import os
import select
import signal
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quellin_client import (COMMANDS, DATA_READ, DATA_WRITE, EXECUTE, INVERT, TEMPORARY, Quellin,  # noqa: E402
                            ServerGone)

SERVER = os.environ["QUELLIN"]
MEMORY = os.environ["QUELLIN_MEMORY"]
RUN_ELF = os.environ["QUELLIN_RUN_ELF"]
STEPS_ELF = os.environ["QUELLIN_STEPS_ELF"]
NM = os.environ.get("ARM_NM", "arm-none-eabi-nm")


def symbols(elf):
    out = subprocess.run([NM, elf], check=True, capture_output=True, text=True).stdout
    return {parts[2]: int(parts[0], 16) for parts in (line.split() for line in out.splitlines()) if len(parts) == 3}


RUN = symbols(RUN_ELF)


class ServerCase(unittest.TestCase):
    args = {}

    def setUp(self):
        self.q = Quellin(SERVER, MEMORY, **self.args)
        self.assertEqual(self.q.status, 0)

    def tearDown(self):
        if self.q.process.poll() is None:
            self.assertEqual(self.q.close(), 0)
        else:
            self.q.close(expect_quit=False)


class Handshake(unittest.TestCase):
    def handshake(self, **kwargs):
        q = Quellin(SERVER, MEMORY, **kwargs)
        if q.status == 0:
            return q.status, q.close(), q.stderr
        return q.status, q.close(expect_quit=False), q.stderr

    def test_statuses(self):
        cases = [
            ({}, 0, 0, ""),
            ({"library": "/nonexistent/libmemory.so"}, 1, 1, "cannot load the memory library"),
            ({"library": "libm.so.6"}, 2, 1, "has no AllocateQuellinMemoryInterface"),
            ({"library_args": ["refuse"]}, 3, 1, "refused its parameters"),
            ({"arch": "v6"}, 4, 1, "unknown architecture v6"),
            ({"arch": "v4t"}, 4, 1, "unknown architecture"),
            ({"arch": "v5TE", "core": "ARM926EJ-S", "endian": "be"}, 0, 0, ""),
            # a core outside the table runs as core 0; any byte order but "le" is big-endian
            ({"arch": "v5TE", "core": "Cortex-M4"}, 0, 0, ""),
            ({"core": ""}, 0, 0, ""),
            ({"endian": "LE"}, 0, 0, ""),
            ({"endian": "little"}, 0, 0, ""),
        ]
        for kwargs, status, code, message in cases:
            with self.subTest(kwargs=kwargs):
                library = kwargs.pop("library", MEMORY)
                q = Quellin(SERVER, library, **kwargs)
                self.assertEqual(q.status, status)
                if status == 0:
                    self.assertEqual(q.write_word(0x2000, 7), 1)
                self.assertEqual(q.close(expect_quit=status == 0), code)
                self.assertIn(message, q.stderr)

    def test_the_core_name_picks_the_core(self):
        main_id = lambda q: q.command("ReadCoprocessorRegister", bytes([15, 0, 0]), 5)[1][1:]
        for core, expected in (("ARM920T", 0x96029201), ("Cortex-M4", 0), ("ARM720T", 0x96807201)):
            with self.subTest(core=core):
                q = Quellin(SERVER, MEMORY, core=core)
                self.assertEqual(main_id(q), struct.pack("<I", expected))
                self.assertEqual(q.close(), 0)

    def test_too_few_arguments_print_the_usage(self):
        r = subprocess.run([SERVER, "0", "1", "v4T", "ARM7TDMI", MEMORY], capture_output=True, text=True)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, "usage: %s readHandle writeHandle arch core memory.so endian dllarg0 dllarg1\n"
                         % SERVER)

    def test_handles_that_are_not_open_are_refused(self):
        r = subprocess.run([SERVER, "57", "58", "v4T", "ARM7TDMI", MEMORY, "le"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 1)
        self.assertIn("quellin: the pipe handles given are not open", r.stderr)


class Memory(ServerCase):
    def test_words_halfwords_and_blocks(self):
        q = self.q
        self.assertEqual(q.write_word(0x2000, 0x11223344), 1)
        self.assertEqual(q.read_word(0x2000), 0x11223344)
        self.assertEqual(q.read_halfword(0x2002), 0x1122)
        q.write_halfword(0x2004, 0xBEEF)
        self.assertEqual(q.read_block(0x2000, 6), bytes.fromhex("44332211efbe"))
        block = bytes(range(256)) * 1200   # more than one piece of the server's block loop
        q.write_block(0x10000, block)
        self.assertEqual(q.read_block(0x10000, len(block)), block)
        self.assertEqual(q.read_block(0x10000, 0), b"")

    def test_refused_reads_answer_the_preset_values(self):
        self.assertEqual(self.q.read_word(0x30000000), 0xFEFEFEFE)
        self.assertEqual(self.q.read_halfword(0x30000000), 0xFEFE)

    def test_erase(self):
        q = self.q
        q.write_block(0x3000, b"\x00" * 16)
        q.command("Erase", struct.pack("<II", 0x3004, 8))
        self.assertEqual(q.read_block(0x3000, 16), b"\x00" * 4 + b"\xff" * 8 + b"\x00" * 4)
        q.command("EraseAll")
        self.assertEqual(q.read_word(0x3000), 0xFFFFFFFF)

    def test_operands_split_over_several_writes_are_assembled(self):
        q = self.q
        request = bytes([2]) + struct.pack("<II", 0x2100, 0xCAFEF00D)
        for b in request:
            q.send(bytes([b]))
            time.sleep(0.003)
        self.assertEqual(q.receive(1), b"\x01")
        self.assertEqual(q.read_word(0x2100), 0xCAFEF00D)


class ByteOrder(unittest.TestCase):
    def test_only_le_is_little_endian(self):
        for endian, stored in (("le", "44332211"), ("be", "11223344"), ("LE", "11223344"), ("little", "11223344")):
            with self.subTest(endian=endian):
                q = Quellin(SERVER, MEMORY, endian=endian)
                q.write_word(0x2000, 0x11223344)
                self.assertEqual(q.read_block(0x2000, 4), bytes.fromhex(stored))
                self.assertEqual(q.close(), 0)


class Registers(ServerCase):
    def test_registers_and_the_reset_state(self):
        q = self.q
        self.assertEqual(q.read_register(15), 0)
        self.assertEqual(q.read_register(16), 0xD3)
        self.assertEqual(q.read_register(0), 0xCDCDCDCD)
        for n in (0, 7, 15, 16, 17, 36):
            q.write_register(n, 0x1000 + n)
        self.assertEqual([q.read_register(n) for n in (0, 7, 15, 16, 17, 36)],
                         [0x1000 + n for n in (0, 7, 15, 16, 17, 36)])
        q.write_register(37, 5)
        self.assertEqual(q.read_register(37), 0)
        q.command("Reset")
        self.assertEqual(q.read_register(7), 0xCDCDCDCD)

    def test_coprocessor_registers(self):
        q = self.q
        read = lambda cp, n, v: q.command("ReadCoprocessorRegister", bytes([cp, n, v]), 5)[1]
        write = lambda cp, n, v, value: q.command("WriteCoprocessorRegister",
                                                  bytes([cp, n, v]) + struct.pack("<I", value), 1)[1][0]
        self.assertEqual(read(14, 0, 0)[0], 0)
        self.assertEqual(read(15, 16, 0)[0], 0)
        self.assertEqual(read(15, 1, 4)[0], 0)
        self.assertEqual(write(15, 1, 2, 0x78), 1)
        self.assertEqual(read(15, 1, 2), b"\x01" + struct.pack("<I", 0x78))
        self.assertEqual(write(14, 1, 0, 1), 0)

    def test_options(self):
        q = self.q
        self.assertEqual([q.option(s) for s in range(4)], [0, 1, 1, 1])
        self.assertEqual(q.command("GetOption", bytes([9]), 1), (1, b"\x09"))
        for s in range(4):
            q.set_option(s, 7 if s == 0 else 0)
        self.assertEqual([q.option(s) for s in range(4)], [1, 0, 0, 0])
        q.set_option(9, 1)
        q.command("ResetStatistics")
        self.assertEqual([q.option(s) for s in range(1, 4)], [1, 1, 1])


class Runs(ServerCase):
    def setUp(self):
        super().setUp()
        self.q.load(RUN_ELF)

    def test_running_to_an_execution_breakpoint(self):
        q = self.q
        b1 = q.add_breakpoint(RUN["after_count"])
        self.assertEqual(b1, 1)
        count = q.run_until_stopped()
        self.assertEqual(q.read_register(15), RUN["after_count"])
        self.assertEqual(q.read_word(RUN["counter"]), 100)
        self.assertEqual(count, 3 + 4 * 100)
        self.assertEqual(q.hit_breakpoint(), b1)

    def test_identifiers_are_never_reused(self):
        q = self.q
        self.assertEqual([q.add_breakpoint(0x5000), q.add_breakpoint(0x5004)], [1, 2])
        q.remove_breakpoint(1)
        q.remove_breakpoint(99)
        self.assertEqual(q.add_breakpoint(0x5008), 3)

    def test_a_breakpoint_at_the_pc_lets_its_instruction_run(self):
        q = self.q
        q.add_breakpoint(RUN["count_loop"])
        q.run_until_stopped()
        self.assertEqual((q.read_register(15), q.read_word(RUN["counter"])), (RUN["count_loop"], 0))
        q.run_until_stopped()
        self.assertEqual((q.read_register(15), q.read_word(RUN["counter"])), (RUN["count_loop"], 1))

    def test_go_answers_once_and_status_tells_the_state(self):
        q = self.q
        self.assertEqual(q.go(), 1)
        self.assertTrue(q.nothing_waiting(0.1))
        s, count = q.state()
        self.assertEqual(s, 0)
        q.send(bytes([21]))            # Go while running: no answer
        self.assertTrue(q.nothing_waiting(0.1))
        s2, count2 = q.state()
        self.assertGreater(count2, count)
        self.assertEqual(q.command("Stop"), (1, b""))
        s3, count3 = q.state()
        self.assertEqual(s3, 1)
        time.sleep(0.05)
        self.assertEqual(q.state(), (1, count3))

    def test_data_breakpoints(self):
        q = self.q
        flag = RUN["flag"]
        # A write breakpoint over the flag: the load from it passes, the store to it stops.
        b = q.add_breakpoint(flag, 8, DATA_WRITE)
        q.run_until_stopped()
        self.assertEqual(q.read_register(15), RUN["after_store"])
        self.assertEqual(q.hit_breakpoint(), b)
        q.remove_breakpoint(b)
        # Inverted: stores anywhere else fire, so the first store of the counter stops.
        q.command("Reset")
        q.load(RUN_ELF)
        q.add_breakpoint(flag, 8, DATA_WRITE | INVERT)
        q.run_until_stopped()
        self.assertEqual(q.read_register(15), RUN["count_loop"] + 8)
        self.assertEqual(q.read_word(RUN["counter"]), 1)
        # A read breakpoint over the flag stops after the load.
        q.command("StopAndRemoveBreakpoints")
        q.command("Reset")
        q.load(RUN_ELF)
        q.add_breakpoint(flag, 4, DATA_READ)
        q.run_until_stopped()
        self.assertEqual(q.read_register(15), RUN["after_count"] + 8)

    def test_temporary_breakpoints(self):
        q = self.q
        q.add_breakpoint(RUN["after_count"], 1, EXECUTE | TEMPORARY)
        q.run_until_stopped()
        self.assertEqual(q.read_register(15), RUN["after_count"])
        self.assertEqual(q.hit_breakpoint(), 0)   # never listed as hit
        q.command("RemoveTemporaryBreakpoints")
        q.add_breakpoint(RUN["after_store"])
        q.run_until_stopped()
        self.assertEqual(q.read_register(15), RUN["after_store"])

    def test_trace_and_execution_counts(self):
        q = self.q
        q.add_breakpoint(RUN["after_count"])
        q.run_until_stopped()
        trace = q.trace()
        self.assertEqual(len(trace), 256)
        self.assertEqual(trace[-1], RUN["count_loop"] + 12)      # the last bne
        self.assertEqual(trace[-4:], [RUN["count_loop"] + 4 * i for i in range(4)])
        counts = dict(q.execution_counts())
        self.assertEqual(len(counts), 7)
        self.assertEqual(counts[RUN["count_loop"]], 100)
        self.assertEqual(counts[RUN["_start"]], 1)
        self.assertEqual(sorted(counts), list(counts))
        q.command("ResetStatistics")
        self.assertEqual((q.trace(), q.execution_counts(), q.state()[1]), ([], [], 0))
        # Without wrapping a full trace keeps its first entries.
        q.set_option(3, 0)
        q.command("StopAndRemoveBreakpoints")
        q.write_register(15, RUN["_start"])
        q.add_breakpoint(RUN["after_count"])
        q.run_until_stopped()
        self.assertEqual(q.trace()[:3], [RUN["_start"], RUN["_start"] + 4, RUN["_start"] + 8])

    def test_thumb_addresses_carry_bit_0(self):
        q = self.q
        steps = symbols(STEPS_ELF)
        q.command("Reset")
        q.load(STEPS_ELF)
        q.add_breakpoint(steps["thumb_part"] + 4)
        q.run_until_stopped()
        self.assertEqual(q.trace()[-2:], [steps["thumb_part"] + 1, steps["thumb_part"] + 3])

    def test_debug_channel_echo(self):
        q = self.q
        q.go()
        q.command("WriteDebugComms", struct.pack("<3I", 2, 5, 41))
        s, r = q.command("ReadDebugComms", struct.pack("<I", 2), 8)
        self.assertEqual(struct.unpack("<2I", r), (6, 42))
        # A word the target has written and the host not read shows in the status.
        q.command("WriteDebugComms", struct.pack("<2I", 1, 99))
        deadline = time.monotonic() + 5
        while q.state()[0] != 2:
            self.assertLess(time.monotonic(), deadline)
        self.assertEqual(q.command("ReadDebugComms", struct.pack("<I", 1), 4)[1], struct.pack("<I", 100))

    def test_interrupts(self):
        q = self.q
        q.add_breakpoint(RUN["echo"])
        q.run_until_stopped()
        q.command("StopAndRemoveBreakpoints")
        q.go()
        for kind in (0, 2, 0):
            q.command("RaiseInterrupt", struct.pack("<I", kind))
            time.sleep(0.02)
        q.command("Stop")
        self.assertEqual(q.read_word(RUN["irqs"]), 2)
        # With IRQs masked the request is dropped.
        q.write_register(16, q.read_register(16) | 0x80)
        q.go()
        q.command("RaiseInterrupt", struct.pack("<I", 0))
        time.sleep(0.02)
        q.command("Stop")
        self.assertEqual(q.read_word(RUN["irqs"]), 2)

    def test_interrupts_come_from_the_client_only(self):
        # The board asks for an IRQ at every step; the server does not ask the board.
        q = Quellin(SERVER, MEMORY, library_args=["irq"])
        try:
            q.load(RUN_ELF)
            q.add_breakpoint(RUN["echo"])       # IRQs are unmasked from here
            q.run_until_stopped()
            q.command("StopAndRemoveBreakpoints")
            q.go()
            time.sleep(0.05)
            q.command("Stop")
            self.assertEqual(q.read_word(RUN["irqs"]), 0)
            q.go()
            q.command("RaiseInterrupt", struct.pack("<I", 0))
            time.sleep(0.02)
            q.command("Stop")
            self.assertEqual(q.read_word(RUN["irqs"]), 1)
        finally:
            self.assertEqual(q.close(), 0)

    def test_vector_catch(self):
        q = self.q
        q.command("SetVectorCatch", struct.pack("<I", 0x1FF))
        self.assertEqual(q.command("GetVectorCatch", reply=4)[1], struct.pack("<I", 0xFF))
        for start, vector, cause in (("abort_test", 0x10, 0x10), ("swi_test", 0x08, 0x04)):
            with self.subTest(start=start):
                q.write_register(15, RUN[start])
                q.run_until_stopped()
                self.assertEqual(q.read_register(15), vector)
                self.assertEqual(q.command("GetVectorCatchCause", reply=4)[1], struct.pack("<I", cause))
        q.command("Reset")
        self.assertEqual(q.command("GetVectorCatch", reply=4)[1], b"\x00" * 4)
        self.assertEqual(q.command("GetVectorCatchCause", reply=4)[1], b"\x00" * 4)

    def test_an_unaligned_word_load_reads_the_aligned_word_rotated(self):
        q = self.q
        q.write_word(0x3000, 0x11223344)
        q.write_block(0x4000, struct.pack("<2I", 0xE5910000, 0xEAFFFFFE))   # ldr r0, [r1]; b .
        q.write_register(1, 0x3003)
        q.write_register(15, 0x4000)
        q.step()
        self.assertEqual(q.read_register(0), 0x22334411)

    def test_wide_breakpoints_are_answered_at_once(self):
        # Just under 256 MiB is still kept line by line; each add or remove is answered at once, not
        # after minutes (the bound is wide for a loaded machine).
        q = self.q
        wide = 255 << 20
        for start in (0x40000000, 0x60000FC0):
            began = time.monotonic()
            q.add_breakpoint(start, wide)
            self.assertLess(time.monotonic() - began, 5.0)
        began = time.monotonic()
        self.assertEqual(q.remove_breakpoint(1), 1)
        self.assertLess(time.monotonic() - began, 5.0)
        q.add_breakpoint(RUN["after_count"])
        q.run_until_stopped()
        self.assertEqual(q.read_register(15), RUN["after_count"])

    def test_breakpoints_survive_reset(self):
        q = self.q
        q.add_breakpoint(RUN["after_count"])
        q.command("Reset")
        q.load(RUN_ELF)
        q.run_until_stopped()
        self.assertEqual(q.read_register(15), RUN["after_count"])


class BadInput(ServerCase):
    def test_unknown_command_bytes_get_no_reply(self):
        q = self.q
        q.send(bytes([0, 36, 200, 255]))
        self.assertTrue(q.nothing_waiting(0.2))
        self.assertEqual(q.read_word(0x30000000), 0xFEFEFEFE)

    def test_a_truncated_command_then_a_closed_pipe_ends_the_server(self):
        q = self.q
        q.send(bytes([2, 0, 0x20]))
        time.sleep(0.05)
        os.close(q.to_server_w)
        start = time.monotonic()
        self.assertEqual(q.process.wait(timeout=5), 1)
        self.assertLess(time.monotonic() - start, 2)
        q.close(expect_quit=False)
        self.assertIn("quellin: the request pipe was closed", q.stderr)

    def test_a_closed_pipe_ends_a_running_server(self):
        q = self.q
        q.load(RUN_ELF)
        q.go()
        os.close(q.to_server_w)
        self.assertEqual(q.process.wait(timeout=5), 1)
        q.close(expect_quit=False)

    def test_an_interrupt_ends_a_server_whose_program_never_exits(self):
        for number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=number):
                if self.q.process.poll() is not None:
                    self.q = Quellin(SERVER, MEMORY)
                q = self.q
                q.load(RUN_ELF)
                q.go()
                time.sleep(0.1)
                self.assertIsNone(q.process.poll())
                start = time.monotonic()
                q.process.send_signal(number)
                self.assertNotEqual(q.process.wait(timeout=5), 0)
                self.assertLess(time.monotonic() - start, 2)
                q.close(expect_quit=False)

    def test_a_reader_that_has_gone_does_not_kill_the_server(self):
        q = self.q
        os.close(q.from_server_r)
        q.send(bytes([3, 0, 0, 0, 0]) * 3 + bytes([35]))
        self.assertEqual(q.process.wait(timeout=5), 0)
        q.close(expect_quit=False)

    def streaming_read(self):
        """A debug channel read of 2**32 - 1 words from a program that sends words endlessly."""
        q = self.q
        q.load(RUN_ELF)
        q.write_register(15, RUN["stream"])
        q.send(bytes([COMMANDS["ReadDebugComms"]]) + struct.pack("<I", 0xFFFFFFFF))
        first = q.receive(1 + 4 * 3)
        self.assertEqual(first, b"\x01" + struct.pack("<3I", 0, 1, 2))

    def test_a_reply_to_a_client_that_has_gone_ends_the_request_at_once(self):
        q = self.q
        self.streaming_read()
        os.close(q.from_server_r)
        os.close(q.to_server_w)
        start = time.monotonic()
        try:
            code = q.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            q.process.kill()
            q.process.wait()
            self.fail("the server outlived its client")
        self.assertEqual(code, 1)
        self.assertLess(time.monotonic() - start, 5)
        q.close(expect_quit=False)
        self.assertIn("quellin: the reply to ReadDebugComms could not be written (the client has gone)", q.stderr)

    def test_a_reply_nobody_reads_is_given_up_after_ten_seconds(self):
        q = self.q
        q.write_word(0x2000, 0x11223344)
        self.streaming_read()
        start = time.monotonic()
        message = b""
        while b"could not be written" not in message:
            self.assertLess(time.monotonic() - start, 25, message)
            if select.select([q.process.stderr], [], [], 1)[0]:
                message += os.read(q.process.stderr.fileno(), 4096)
        self.assertGreater(time.monotonic() - start, 9)
        self.assertIn(b"(the client reads nothing); the request was given up", message)
        while not q.nothing_waiting(0.3):   # what the pipe still held of the abandoned reply
            os.read(q.from_server_r, 65536)
        self.assertEqual(q.read_word(0x2000), 0x11223344)
        self.assertTrue(q.nothing_waiting(0.2))

    def test_garbage_then_a_request(self):
        q = self.q
        garbage = bytes((i * 97 + 13) & 0xFF for i in range(4096))
        garbage = bytes(b for b in garbage if b == 0 or b > 35)   # unknown commands only
        q.send(garbage)
        self.assertTrue(q.nothing_waiting(0.2))
        self.assertEqual(q.write_word(0x2000, 7), 1)


if __name__ == "__main__":
    unittest.main()
