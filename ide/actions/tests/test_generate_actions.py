#!/usr/bin/env python3
"""The rows generator: what it makes of a row, and the line and message of each mistake."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "..", "generate_actions.py")
sys.path.insert(0, os.path.dirname(GENERATOR))
import generate_actions  # noqa: E402

ICONS = "KESTRUN_ICON(iconOpenFile, 16, 16)\nKESTRUN_ICON(iconCut, 16, 16)\n"
GOOD = "action | FileOpenFile | - | &Open... | Ctrl+O | - | iconOpenFile | - | Opens a file | - | - | main open()\n"


class Generator(unittest.TestCase):
    def run_rows(self, rows):
        with tempfile.TemporaryDirectory() as d:
            paths = [os.path.join(d, n) for n in ("a.rows", "icons.def", "out.inc", "out.cpp")]
            with open(paths[0], "w", encoding="utf-8") as f:
                f.write(rows)
            with open(paths[1], "w", encoding="utf-8") as f:
                f.write(ICONS)
            p = subprocess.run([sys.executable, GENERATOR] + paths, capture_output=True, text=True)
            outputs = []
            for path in paths[2:]:
                outputs.append(open(path, encoding="utf-8").read() if os.path.exists(path) else None)
            return p.returncode, p.stderr, outputs[0], outputs[1]

    def test_mistakes_name_their_line_and_write_nothing(self):
        cases = [
            (GOOD, 1, "action outside a step"),
            ("step s\n" + GOOD.replace("action |", "button |"), 2, 'unknown kind "button"'),
            ("step s\n" + GOOD.replace(" | main open()", ""), 2, "10 fields after the kind, 11 expected"),
            ("step s\n" + GOOD + GOOD, 3, "member FileOpenFile given twice"),
            ("step s\n" + GOOD.replace("iconOpenFile", "iconNoSuch"), 2, "no embedded icon iconNoSuch"),
            ("step s\n" + GOOD.replace("| - | main", "| Some/Key | main"), 2, "only a property row has a setting"),
            ("step s\n" + GOOD.replace("action |", "property |"), 2, "a property row needs a setting"),
            ("step s\n" + GOOD.replace("main open()", "-"), 2, "the activation field is empty"),
            ("step s\n" + GOOD.replace("FileOpenFile", "File-Open"), 2, 'bad object name "File-Open"'),
            ("step s\nstep s\n", 2, "step s given twice"),
            ("step s\ngroup G\n" + GOOD, 2, "group without end group"),
            ("step s\nend group\n", 2, "end group without a group"),
            ("step s\ngroup G\ngroup H\n", 3, "group inside a group"),
            ("step s\n" + GOOD.replace("| - | iconOpenFile", "| Search | iconOpenFile").replace("action |", "deferred |"),
             2, "a deferred row has no global accelerator"),
        ]
        for rows, line, message in cases:
            with self.subTest(message=message):
                code, err, header, source = self.run_rows(rows)
                self.assertEqual(code, 1)
                self.assertIn(f"a.rows:{line}: {message}", err)
                self.assertIsNone(header)
                self.assertIsNone(source)

    def test_a_row_becomes_its_construction(self):
        rows = ("# a comment\n\nstep defineSome\n" + GOOD +
                'toggle | EditCut | CutMember | Cu&t "Lines"\\tNum - | - | - | - | - | - | <b>A\\|B</b> | - | none\n'
                "group Kept\n"
                "toggle | ModeA | - | Mode &A | Ctrl+T, A | - | empty | - | - | - | - | main mode()\n"
                "end group\n")
        code, err, header, source = self.run_rows(rows)
        self.assertEqual(code, 0, err)
        self.assertIn("VeskAction *FileOpenFile = nullptr;", header)
        self.assertIn("VeskAction *CutMember = nullptr;", header)
        self.assertIn("QActionGroup *Kept = nullptr;", header)
        self.assertIn("void defineSome(QObject *parent);", header)
        self.assertIn('FileOpenFile = new VeskAction(QStringLiteral("Open"), ActionBuild::icon(iconOpenFile()), '
                      'QStringLiteral("&Open..."), ActionBuild::keys("Ctrl+O"), parent, "FileOpenFile", false);',
                      source)
        # Quotes escaped, "\t" a tab, "\|" a bar, the tool tip from the menu text.
        self.assertIn('CutMember = new VeskAction(QStringLiteral("Cut \\"Lines\\""), '
                      'QStringLiteral("Cu&t \\"Lines\\"\\tNum -"), QKeySequence(), parent, "EditCut", true);', source)
        self.assertIn('CutMember->setWhatsThis(QStringLiteral("<b>A|B</b>"));', source)
        self.assertIn("ModeA = new VeskAction(QStringLiteral(\"Mode A\"), QIcon(QPixmap()),", source)
        self.assertIn(", group, \"ModeA\", true);", source)

    def test_plain_text_of_menu_texts(self):
        cases = {
            "Save%1 &As...": "Save As",
            "F&ind%1 in Files...": "Find in Files",
            "Cut Lines\\tShift+Num -": "Cut Lines",
            "Pa&use/Resume Recording": "Pause/Resume Recording",
            "&Print": "Print",
        }
        for menu, text in cases.items():
            with self.subTest(menu=menu):
                self.assertEqual(generate_actions.plain_text(menu), text)


if __name__ == "__main__":
    unittest.main()
