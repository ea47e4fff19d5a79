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
FAULTS = os.environ["AMBREL_FAULTS_SOLUTION"]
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
        for config in ("ARM7TDMI Debug", "Cortex-M3 Debug", "Cortex-M3 Release"):
            cls.faults = build(FAULTS, "Faults.vzp", config, cls.work, cls.env)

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

    def test_at_the_end_of_piped_input_the_program_reads_end_of_file(self):
        r = self.ambrel(["-target", "sim", "-solution", "Echo.vzp", "-project", "Echo", "-config", "ARM7TDMI Debug",
                         "-quiet", "-serve", "a"], self.echo, "only one line\n")
        self.assertTrue(r.stdout.endswith("input: only one line\ndone\n"), r.stdout + r.stderr)
        self.assertEqual(r.returncode, 3, r.stderr)
        for config in ("ARM7TDMI Debug", "Cortex-M3 Debug"):
            with self.subTest(config=config):
                r = self.faults_run(config, "eof", "one\n\nlast without newline")
                self.assertEqual(r.stdout, "doing eof\nline 1: one\nline 2: \nline 3: last without newline\n"
                                 "3 lines, then end of file; getchar gives -1\n", r.stderr)
                self.assertEqual((r.returncode, r.stderr), (4, ""))

    def faults_run(self, config, action, input_text="", env=None):
        return subprocess.run([AMBREL, "-target", "sim", "-solution", "Faults.vzp", "-project", "Faults", "-config",
                               config, "-quiet", "-serve", action], cwd=self.faults, env=env or self.env,
                              input=input_text, capture_output=True, text=True, timeout=60)

    def test_a_run_that_cannot_go_on_ends_with_its_message_and_status_1(self):
        cases = [
            ("Cortex-M3 Debug", "wfi", "ambrel: error: The simulator does not simulate the wfi instruction at 0x"),
            ("Cortex-M3 Release", "", "ambrel: error: The simulator does not simulate the wfi instruction at 0x"),
            ("Cortex-M3 Debug", "stack", "ambrel: error: Cannot run: the memory system refused the write to 0x000000"),
            ("Cortex-M3 Debug", "flash", "ambrel: error: The program stopped on the BusFault exception at 0x"),
            ("ARM7TDMI Debug", "flash", "ambrel: error: The program stopped on the D_Abort exception at 0x00000010"),
        ]
        for config, action, message in cases:
            with self.subTest(config=config, action=action):
                start = time.monotonic()
                r = self.faults_run(config, action, "a line for the flash\n")
                self.assertLess(time.monotonic() - start, 30)
                self.assertEqual(r.stdout, "doing %s\n" % (action or "wfi"))
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(message, r.stderr)
                self.assertEqual(r.stderr.count("\n"), 2, r.stderr)   # the message and its empty line

    def test_a_program_that_cannot_start_gets_a_message_naming_the_cause(self):
        arm7 = os.path.join(self.faults, "ARM7TDMI Debug", "Faults.elf")
        m3 = os.path.join(self.faults, "Cortex-M3 Debug", "Faults.elf")
        image = os.path.join(self.work, "Faults.bin")
        subprocess.run([OBJCOPY, "-O", "binary", os.path.join(self.faults, "Cortex-M3 Release", "Faults.elf"), image],
                       check=True)
        cases = [
            ("Cortex-M3 Debug", [arm7], 'The program "%s" is built for the v4T architecture, which the '
             "configuration's core (Cortex-M3, v7M) does not run" % arm7),
            ("ARM7TDMI Debug", [m3], 'The program "%s" is built for the v7M architecture, which the '
             "configuration's core (ARM7TDMI, v4T) does not run" % m3),
            ("Cortex-M3 Debug", ["-nodownload", "-noverify"], "The memory at the entry point 0x"),
            ("Cortex-M3 Release", ["-loadaddress", "0x1000", image],
             'Nothing is loaded at the entry point 0x00000000 (the memory there is erased): "%s" lies elsewhere, '
             "at 0x00001000 to 0x%08x; the load address (-loadaddress) may be wrong\n"
             % (image, 0x1000 + os.path.getsize(image) - 1)),
        ]
        for config, args, message in cases:
            with self.subTest(config=config, args=args):
                for serve in ([], ["-serve"]):
                    r = subprocess.run([AMBREL, "-target", "sim", "-solution", "Faults.vzp", "-project", "Faults",
                                        "-config", config, "-quiet"] + args + serve, cwd=self.faults, env=self.env,
                                       input="", capture_output=True, text=True, timeout=60)
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertIn("ambrel: error: " + message, r.stderr)
                    self.assertNotIn("refused", r.stderr)
        r = subprocess.run([AMBREL, "-target", "sim", "-solution", "Faults.vzp", "-project", "Faults", "-config",
                            "Cortex-M3 Debug", "-quiet", "-nodownload", "-noverify"], cwd=self.faults, env=self.env,
                           input="", capture_output=True, text=True, timeout=60)
        self.assertIn("is erased: \"%s\" is not on the target (-nodownload did not download it)"
                      % os.path.join(self.faults, "Cortex-M3 Debug", "Faults.elf"), r.stderr)

    def test_host_commands_run_only_when_the_setting_allows_them(self):
        config_dir = os.path.join(self.work, "system-config")
        store = os.path.join(config_dir, "Tellwyn Associates Limited")
        os.makedirs(store, exist_ok=True)
        env = dict(self.env, XDG_CONFIG_HOME=config_dir)
        made = os.path.join(self.faults, "made")
        for allowed, status in (("No", -1), ("Yes", 0)):
            with self.subTest(allowed=allowed):
                with open(os.path.join(store, "Kestrun for ARM.ini"), "w") as f:
                    f.write("[Tellwyn%%20Associates%%20Limited]\n"
                            "Kestrun%%20for%%20ARM\\Target\\Allow%%20System%%20Command=%s\n" % allowed)
                if os.path.exists(made):
                    os.remove(made)
                r = self.faults_run("Cortex-M3 Debug", "system", env=env)
                self.assertEqual(r.stdout, "doing system\nsystem gives %d\n" % status, r.stderr)
                self.assertEqual(r.returncode, 5)
                self.assertEqual(os.path.exists(made), allowed == "Yes")

    def test_the_c_librarys_debug_information_gives_one_line_and_none_when_quiet(self):
        args = ["-target", "sim", "-solution", "Echo.vzp", "-project", "Echo", "-config", "Cortex-M3 Debug"]
        r = self.ambrel(args + ["-serve"], self.echo)
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertRegex(r.stderr, r"^DWARF: [0-9]+ units of versions other than 2 to 4 skipped\n$")
        r = self.ambrel(args + ["-quiet", "-serve"], self.echo)
        self.assertEqual((r.returncode, r.stderr), (3, ""))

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
                self.assertEqual(out, "input: late line\ndone\n", err)
                self.assertEqual(p.returncode, 3)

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
