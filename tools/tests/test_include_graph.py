#!/usr/bin/env python3
"""The include-graph check on small trees: what reaches up fails with its file and line, includes
are placed where the compiler finds them, known arrows are counted and restricted headers kept."""

import importlib.util
import io
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("include_graph", os.path.join(HERE, "include-graph-test.py"))
graph = importlib.util.module_from_spec(spec)
spec.loader.exec_module(graph)


class IncludeGraph(unittest.TestCase):
    def run_on(self, files, **tables):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            out = io.StringIO()
            failures = graph.check(root, out=out, **tables)
            return failures, out.getvalue().splitlines()

    def test_an_include_that_reaches_up_fails_with_its_file_and_line(self):
        failures, lines = self.run_on({
            "editors/codeedit/CodeEdit.h": "",
            "foundation/Path.h": "",
            "ui/options/Page.cpp": '#include "foundation/Path.h"\n\n  #  include "editors/codeedit/CodeEdit.h"\n',
            "ide/Main.cpp": '#include "editors/codeedit/CodeEdit.h"\n#include <QWidget>\n',
        }, known=[])
        self.assertEqual(failures, 1)
        self.assertIn('ui/options/Page.cpp:3: includes "editors/codeedit/CodeEdit.h": ui reaches up to editors', lines)
        self.assertEqual(lines[-1], "3 includes of 4 files checked, 1 failed")

    def test_the_longest_listed_folder_places_a_file(self):
        cases = [
            ("project/Model.cpp", "ui/base/Icons.h", 0),         # a floor of ui below the project
            ("project/Model.cpp", "ui/dialogs/Box.h", 1),
            ("target/Port.cpp", "debugger/base/Registers.h", 0),
            ("target/Port.cpp", "debugger/core/Debugger.h", 1),
            ("target/Port.cpp", "ide/base/Factory.h", 1),
            ("ui/options/Page.cpp", "ide/windows/Window.h", 1),
            ("editors/Edit.cpp", "ide/app/App.h", 1),
            ("tools/ambrel/Loader.cpp", "ide/base/Services.h", 0),
        ]
        for including, included, expected in cases:
            with self.subTest(including=including, included=included):
                failures, _ = self.run_on({included: "", including: f'#include "{included}"\n'}, known=[])
                self.assertEqual(failures, expected)

    def test_includes_are_found_beside_the_file_then_from_the_top_then_by_name(self):
        failures, lines = self.run_on({
            "ide/windows/base/Interface.h": "",
            "ide/windows/debug/Window.cpp": '#include "../base/Interface.h"\n',
            "ui/widgets/tests/WidgetTestSupport.h": "",
            "editors/tests/EditTest.cpp": '#include "WidgetTestSupport.h"\n',
            "editors/tests/EditSupport.h": "",
            "foundation/tests/PathTest.cpp": '#include "EditSupport.h"\n#include "ide/actions/Actions.h"\n',
            "ide/actions/actions.rows": "",
        }, known=[])
        self.assertEqual(failures, 2, lines)
        self.assertIn('foundation/tests/PathTest.cpp:1: includes "EditSupport.h": foundation reaches up to editors', lines)
        # A generated header keeps the folder its name gives.
        self.assertIn('foundation/tests/PathTest.cpp:2: includes "ide/actions/Actions.h": foundation reaches up to ide',
                      lines)

    def test_known_arrows_are_counted_and_one_that_no_longer_occurs_is_named(self):
        known = [("debugger", "ide/base", "services"), ("editors", "ide", "actions")]
        failures, lines = self.run_on({
            "ide/base/Services.h": "",
            "debugger/core/Host.cpp": '#include "ide/base/Services.h"\n',
            "debuginfo/Dwarf.cpp": '#include "ide/base/Services.h"\n',
        }, known=known)
        self.assertEqual(failures, 1)
        self.assertIn("known: 1 includes from debugger up to ide/base (services)", lines)
        self.assertIn("known arrow editors -> ide no longer occurs: take it off the list", lines)

    def test_a_restricted_header_is_included_only_from_the_files_named(self):
        restricted = [("ide/windows", "ide/mainwindow/VeskWindow.h", ["ide/windows/tools/OutputWindow.cpp"])]
        failures, lines = self.run_on({
            "ide/mainwindow/VeskWindow.h": "",
            "ide/windows/tools/OutputWindow.cpp": '#include "ide/mainwindow/VeskWindow.h"\n',
            "ide/windows/debug/WatchWindow.cpp": '#include "ide/mainwindow/VeskWindow.h"\n',
            "ide/kestrun/Main.cpp": '#include "ide/mainwindow/VeskWindow.h"\n',
        }, known=[], restricted=restricted)
        self.assertEqual(failures, 1)
        self.assertIn('ide/windows/debug/WatchWindow.cpp:1: includes "ide/mainwindow/VeskWindow.h", which only '
                      "ide/windows/tools/OutputWindow.cpp of ide/windows may include", lines)

    def test_a_folder_in_no_layer_fails_and_build_folders_are_left_out(self):
        failures, lines = self.run_on({
            "newfolder/Thing.cpp": "",
            "out/test/generated/Moc.cpp": '#include "ide/Main.h"\n',
            ".git/hook.c": "",
        }, known=[])
        self.assertEqual(failures, 1)
        self.assertEqual(lines[0], "newfolder/Thing.cpp: its folder stands in no layer of include-graph-test.py")


if __name__ == "__main__":
    unittest.main()
