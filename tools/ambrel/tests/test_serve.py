"""ambrel from the staged installation serving programs on the simulator target: arguments, piped
input, host files and exit codes, the load-file formats, interruption and the failures' messages."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

STAGE = os.environ["KESTRUN_STAGE_DIR"]
ECHO = os.environ["AMBREL_ECHO_SOLUTION"]
AMBREL = os.path.join(STAGE, "bin", "ambrel")
TESSICK = os.path.join(STAGE, "bin", "tessick")
OBJCOPY = os.environ.get("ARM_OBJCOPY", "arm-none-eabi-objcopy")


def build(solution_dir, solution, config, work, env):
    target = os.path.join(work, os.path.basename(solution_dir))
    if not os.path.isdir(target):
        shutil.copytree(solution_dir, target)
    r = subprocess.run([TESSICK, solution, "-config", config], cwd=target, env=env, capture_output=True,
                       text=True, timeout=300)
    if r.returncode != 0:
        raise AssertionError("tessick failed:\n" + r.stdout + r.stderr)
    return target


class Served(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        cls.env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(cls.work, "config"))
        cls.echo = build(ECHO, "Echo.vzp", "ARM7TDMI Debug", cls.work, cls.env)
        build(ECHO, "Echo.vzp", "Cortex-M3 Debug", cls.work, cls.env)
        cls.hello = build(os.path.join(STAGE, "samples", "Hello"), "Hello.vzp", "ARM7TDMI Release", cls.work,
                          cls.env)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def ambrel(self, args, cwd, input_text="", timeout=60):
        return subprocess.run([AMBREL] + args, cwd=cwd, env=self.env, input=input_text, capture_output=True,
                              text=True, timeout=timeout)

    def test_echo_serves_arguments_input_files_and_the_exit_code(self):
        for config in ("ARM7TDMI Debug", "Cortex-M3 Debug"):
            with self.subTest(config=config):
                written = os.path.join(self.echo, "a")
                if os.path.exists(written):
                    os.remove(written)
                r = self.ambrel(["-target", "sim", "-solution", "Echo.vzp", "-project", "Echo", "-config", config,
                                 "-quiet", "-serve", "a", "b"], self.echo, "one\ntwo\nthree\n")
                self.assertEqual(r.stdout, "3 arguments\nargument 0: []\nargument 1: [a]\nargument 2: [b]\n"
                                 "input: one\ninput: two\ndone\n", r.stderr)
                self.assertEqual(r.returncode, 3, r.stderr)
                with open(written) as f:
                    self.assertEqual(f.read(), "written by the program\n")

    def test_the_end_of_piped_input_ends_a_waiting_program(self):
        r = self.ambrel(["-target", "sim", "-solution", "Echo.vzp", "-project", "Echo", "-config", "ARM7TDMI Debug",
                         "-quiet", "-serve", "a"], self.echo, "only one line\n")
        self.assertIn("input: only one line\n", r.stdout)
        self.assertNotIn("done", r.stdout)
        self.assertEqual(r.returncode, 1)
        self.assertIn("ambrel: the input ended while the program waits for more", r.stderr)

    def test_a_program_waiting_for_piped_input_costs_no_processor_time(self):
        def cpu_seconds(pid):
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

        for config in ("ARM7TDMI Debug", "Cortex-M3 Debug"):
            with self.subTest(config=config):
                read_end, write_end = os.pipe()
                p = subprocess.Popen([AMBREL, "-target", "sim", "-solution", "Echo.vzp", "-project", "Echo",
                                      "-config", config, "-quiet", "-serve", "a"], cwd=self.echo, env=self.env,
                                     stdin=read_end, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                os.close(read_end)
                try:
                    seen = ""
                    while "argument 1: [a]\n" not in seen:
                        line = p.stdout.readline()
                        self.assertTrue(line, seen)
                        seen += line
                    time.sleep(0.3)
                    before, start = cpu_seconds(p.pid), time.monotonic()
                    time.sleep(1.5)
                    share = (cpu_seconds(p.pid) - before) / (time.monotonic() - start)
                    self.assertLess(share, 0.2)
                    os.write(write_end, b"late line\n")
                finally:
                    os.close(write_end)
                out, err = p.communicate(timeout=60)
                self.assertEqual(out, "input: late line\n", err)
                self.assertEqual(p.returncode, 1)
                self.assertIn("the input ended while the program waits for more", err)

    def test_a_reader_of_the_output_that_has_gone_ends_the_program(self):
        read_end, write_end = os.pipe()
        p = subprocess.Popen([AMBREL, "-target", "sim", "-solution", "Echo.vzp", "-project", "Echo", "-config",
                              "ARM7TDMI Debug", "-quiet", "-serve", "a"], cwd=self.echo, env=self.env,
                             stdin=read_end, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.close(read_end)
        p.stdout.close()
        try:
            _, err = p.communicate(timeout=60)
        finally:
            os.close(write_end)
        self.assertEqual(p.returncode, 1, err)
        self.assertNotIn(b"Sanitizer", err)

    def uart_lines(self, load_args, ending=signal.SIGINT):
        """Serves the Hello release image (UART output, endless exit loop) until its last line, then
        interrupts it as Ctrl-C does (or with another signal): the output and the exit code."""
        p = subprocess.Popen([AMBREL, "-target", "sim", "-solution", "Hello.vzp", "-project", "Hello", "-config",
                              "ARM7TDMI Release", "-quiet"] + load_args + ["-serve"], cwd=self.hello, env=self.env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        lines = []
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            line = p.stdout.readline()
            if not line:
                break
            lines.append(line)
            if "lines reported" in line:
                break
        p.send_signal(ending)
        out, err = p.communicate(timeout=30)
        return "".join(lines) + out, p.returncode, err

    def test_every_load_file_format_runs_the_same(self):
        elf = os.path.join(self.hello, "ARM7TDMI Release", "Hello.elf")
        expected, code, err = self.uart_lines([])
        self.assertIn("lines reported", expected, err)
        self.assertEqual(code, 130)
        self.assertIn("ambrel: the program was interrupted", err)
        out, code, err = self.uart_lines([], signal.SIGTERM)
        self.assertEqual((out, code), (expected, 128 + signal.SIGTERM), err)
        for fmt, extra in (("ihex", []), ("srec", []), ("binary", ["-loadaddress", "0"])):
            with self.subTest(format=fmt):
                image = os.path.join(self.work, "Hello." + {"ihex": "hex", "srec": "srec", "binary": "bin"}[fmt])
                subprocess.run([OBJCOPY, "-O", fmt, elf, image], check=True)
                out, code, err = self.uart_lines(extra + [image])
                self.assertEqual(out, expected, err)
                self.assertEqual(code, 130)

    def test_failures_give_their_message_and_exit_status_1(self):
        elf = os.path.join(self.echo, "ARM7TDMI Debug", "Echo.elf")
        project = ["-solution", "Echo.vzp", "-project", "Echo", "-config", "ARM7TDMI Debug"]
        cases = [
            (["-target", "nosuch", elf], 'ambrel: error: unknown target "nosuch"'),
            (["-target", "sim"] + project + ["missing.elf"], 'ambrel: error: The file "missing.elf" does not exist'),
            (["-target", "sim"] + project + ["-nodownload", elf],
             "ambrel: error: Verification of %s has failed" % elf),
            (["-bogus", "-listfiletypes"], "ambrel: unrecognised option -bogus"),
            (["-target", "sim", elf], "ambrel: error: no solution specified (use -solution)"),
            ([elf], "ambrel: error: no target interface specified (use -target)"),
            (["-target", "sim"] + project + [os.path.join(self.work, "Hello.bin")],
             "ambrel: error: no load address specified (-loadaddress option)"),
        ]
        with open(os.path.join(self.work, "Hello.bin"), "wb") as f:
            f.write(b"\0" * 16)
        for args, message in cases:
            with self.subTest(args=args):
                r = self.ambrel(args, self.echo, "", timeout=60)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertIn(message, r.stderr)


if __name__ == "__main__":
    unittest.main()
