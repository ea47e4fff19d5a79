"""A stepped program gives the same register sequence on the simulator server as on the emulator
(qemu-system-arm with a v4T core, stepped by gdb-multiarch) and on the in-process simulator target."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quellin_client import Quellin, current_register_number  # noqa: E402
from test_quellin import MEMORY, SERVER, STEPS_ELF, symbols  # noqa: E402

PSR_BITS = 0xF80000FF
NAMES = ["r%d" % i for i in range(13)] + ["sp", "lr", "pc", "cpsr"]


def emulator_sequence(elf, end):
    """The registers before every instruction up to end, from the emulator."""
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "steps.gdb")
        fmt = " ".join(["%08x"] * len(NAMES))
        values = ", ".join("$" + n for n in NAMES)
        with open(script, "w") as f:
            f.write("set pagination off\nset confirm off\nset remotetimeout 30\n")
            f.write("target remote | exec timeout 60 qemu-system-arm -M none -cpu ti925t -m 1M -nographic "
                    "-monitor none -serial none -S -gdb stdio -device loader,file=%s,cpu-num=0\n" % elf)
            f.write("while $pc != 0x%x\n" % end)
            f.write('  printf "@@ %s\\n", %s\n' % (fmt, values))
            f.write("  stepi\nend\n")
            f.write('printf "@@ %s\\n", %s\n' % (fmt, values))
            f.write("kill\nquit\n")
        out = subprocess.run(["gdb-multiarch", "-batch", "-nx", "-x", script, elf], capture_output=True,
                             text=True, timeout=90).stdout
    rows = [[int(v, 16) for v in line.split()[1:]] for line in out.splitlines() if line.startswith("@@ ")]
    # The emulator shows a CPSR bit 8 that the v4T core does not have.
    for row in rows:
        row[16] &= PSR_BITS
    if not rows or rows[-1][15] != end:
        raise AssertionError("the emulator did not reach 0x%x:\n%s" % (end, out[-2000:]))
    return rows


def target_sequence(elf, end, initial):
    """The registers before every instruction up to end, from the in-process simulator target."""
    out = subprocess.run([os.environ["QUELLIN_TARGET_STEPS"], MEMORY, elf, "%x" % end] + ["%x" % v for v in initial],
                         capture_output=True, text=True, timeout=60, check=True).stdout
    return [[int(v, 16) for v in line.split()] for line in out.splitlines()]


def server_sequence(elf, end, initial, limit):
    q = Quellin(SERVER, MEMORY)
    try:
        q.load(elf)
        for n, value in enumerate(initial):
            q.write_register(current_register_number(n, initial[16]), value)
        got = [q.current_registers()]
        while got[-1][15] != end and len(got) < limit:
            q.step()
            got.append(q.current_registers())
    finally:
        if q.close() != 0:
            raise AssertionError("the server did not end cleanly: " + q.stderr)
    return got


class SteppedLikeTheEmulator(unittest.TestCase):
    def compare(self, expected, got, names):
        for i, (e, g) in enumerate(zip(expected, got)):
            if e != g:
                diff = ", ".join("%s %08x/%08x" % (NAMES[n], e[n], g[n]) for n in range(len(e)) if e[n] != g[n])
                self.fail("step %d at 0x%08x differs (%s): %s" % (i, expected[i - 1][15] if i else 0, names, diff))
        self.assertEqual(len(got), len(expected))

    def test_register_sequence(self):
        end = symbols(STEPS_ELF)["arm_again"] + 16
        expected = emulator_sequence(STEPS_ELF, end)
        self.assertGreater(len(expected), 100)
        got = server_sequence(STEPS_ELF, end, expected[0], len(expected) + 5)
        self.compare(expected, got, "emulator/server")

    def test_register_sequence_of_the_simulator_target(self):
        end = symbols(STEPS_ELF)["arm_again"] + 16
        initial = [0] * 13 + [0, 0, 0x1000, 0x400000D3]
        expected = target_sequence(STEPS_ELF, end, initial)
        self.assertGreater(len(expected), 100)
        got = server_sequence(STEPS_ELF, end, expected[0], len(expected) + 5)
        self.compare(expected, got, "in-process target/server")


if __name__ == "__main__":
    unittest.main()
