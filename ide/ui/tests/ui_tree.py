#!/usr/bin/python3
"""The menus and tool bars a configuration file describes, read straight from the file, beside
what the stand-in main window shows.

  ui_tree.py expect <vesk.xml> <actions.txt>          the expected entries in the widget dump's form
  ui_tree.py atspi <viewer> <vesk.xml> <actions.txt>  runs the viewer on the session's accessibility
                                                      bus and compares its tree with the file
Exit status 0: equal; 1: different (a diff is printed) or not shown; 77: no accessibility module.
"""
import difflib
import os
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

# The objects the stand-in main window registers beside the actions (UiTestSupport.h): menus with
# their titles and entries, combo boxes with the text they show, drop-down actions (text, menu
# text, the definition their menu is filled from) and actions it keeps hidden.
STAND_IN_MENUS = {
    'RecentFilesMenu': ('Recent F&iles', ['&1 main.c']), 'RecentProjectsMenu': ('Recent Pro&jects', ['&1 blinky.vzp']),
    'ActiveProjectMenu': ('', ['blinky']), 'BuildConfigurationMenu': ('', ['Debug']), 'LogMenu': ('&Logs', ['&Build Log']),
    'ToolbarMenu': ('Tool&bars', ['Standard']), 'UndoMenu': ('&Undo', []), 'RedoMenu': ('&Redo', []),
    'QuickLinksMenu': ('', []), 'FavoritesMenu': ('', []), 'TerminalEmulatorSendMenu': ('', []),
    'TargetMenu': ('', ['Simulator']),
}
STAND_IN_WIDGETS = {'BuildActiveProjectComboBox': 'blinky', 'BuildConfigurationComboBox': 'Debug',
                    'DebugCallFrameComboBox': 'main()', 'DebugDisassemblyLocateComboBox': '0x08000000'}
STAND_IN_DROPDOWNS = {
    'FileNewFileDropdown': ('New', '&New', 'NewMenu'), 'FileOpenFileDropdown': ('Open', '&Open', 'OpenMenu'),
    'EditPasteDropdown': ('Paste', '&Paste', 'PasteMenu'),
    'DebugDropdown': ('Debug Windows', 'Debug &Windows', 'DebugWindowsMenu'),
    'VeskWindowDropdown': ('Dock Window', '&Dock Window', 'VeskWindowMenu'),
    'WebBrowserTextSizeDropdown': ('Increase Text Size', 'Increase Text Size', 'WebBrowserTextSizeMenu'),
    'WindowListDropdown': ('Windows', '&Windows', 'WindowsMenu'),
}
STAND_IN_ACTIONS = {'WindowNoOpenEditors': '(No Open Editors)', 'ShowEmbeddedICEWindow': 'EmbeddedICE Registers',
                    'ShowETMWindow': 'ETM Registers', 'ShowETBWindow': 'ETB Registers'}
# Hidden entries: the widgets show none of them, the accessibility tree lists them all.
HIDDEN_ACTIONS = {'ShowWindow%d' % i: '&%d file%d.c' % (i, i) for i in range(1, 21)}


def plain_text(menu_text):
    t = menu_text.replace('%1', '')
    t = t.split('\t')[0].replace('&', '')
    if t.endswith('...'):
        t = t[:-3]
    return t.strip()


class Entry:
    def __init__(self, text, button=None, children=None, kind='item'):
        self.text, self.button, self.kind = text, button, kind
        self.children = children if children is not None else []


class Model:
    def __init__(self, path, actions_path):
        self.root = ET.parse(path).getroot()
        self.actions = {}
        for line in open(actions_path, encoding='utf-8'):
            line = line.rstrip('\n')
            if line and not line.startswith('#'):
                name, text = line.split('\t')[:2]
                self.actions[name] = text.replace('\\t', '\t')
        self.actions.update(STAND_IN_ACTIONS)
        self.titles = {n: title for n, (title, _) in STAND_IN_MENUS.items()}
        self.registered = {n: [Entry(t) for t in items] for n, (_, items) in STAND_IN_MENUS.items()}
        layouts = [e.get('caption', '') for e in self.root.iter('definelayout')]
        self.registered['WindowLayoutsMenu'] = [Entry(c) for c in layouts] or [Entry('(No items)')]
        self.filling = []

    def definition(self, name):
        for e in self.root.iter():
            if e.tag.startswith('define') and e.get('name') == name:
                return e
        return None

    def populate(self, name, target):
        if name in self.filling:
            return None, []
        d = self.definition(name)
        if d is None:
            return None, []
        self.filling.append(name)
        entries = self.fill(list(d), target)
        self.filling.pop()
        return d.get('caption'), entries

    def fill(self, elements, target):
        out = []
        for e in elements:
            if e.tag == 'menu':
                name = e.get('name')
                if name is not None and name in self.registered:
                    menu = self.registered[name]
                    menu.extend(self.fill(list(e), 'popup'))
                    caption = e.get('caption', self.titles.get(name, ''))
                elif name is not None:
                    own, menu = self.populate(name, 'popup')
                    if not menu:
                        continue
                    caption = e.get('caption', own or '')
                else:
                    menu = self.fill(list(e), 'popup')
                    if not menu:
                        continue
                    caption = e.get('caption', '')
                if not caption or target == 'toolbar':
                    continue
                out.append(Entry(' %s ' % caption if target == 'menubar' else caption, children=menu))
            elif e.tag == 'action':
                name = e.get('name', '')
                text = self.actions.get(name)
                if name in STAND_IN_DROPDOWNS and target == 'toolbar':
                    button, menu_text, definition = STAND_IN_DROPDOWNS[name]
                    out.append(Entry(menu_text, button, children=self.populate(definition, 'popup')[1]))
                elif name in HIDDEN_ACTIONS:
                    out.append(Entry(HIDDEN_ACTIONS[name], plain_text(HIDDEN_ACTIONS[name]), kind='hidden'))
                elif text is not None:
                    out.append(Entry(text.replace('%1', ''), plain_text(text)))
            elif e.tag == 'separator' and target != 'menubar':
                out.append(Entry('---', '---', kind='separator'))
            elif e.tag == 'widget' and e.get('name') in STAND_IN_WIDGETS:
                out.append(Entry('[%s]' % e.get('name'), '[%s]' % STAND_IN_WIDGETS[e.get('name')], kind='widget'))
            elif e.tag == 'dropdown' and target == 'toolbar' and e.get('action') in self.actions:
                menu_name = e.get('menu', '')
                menu = self.registered[menu_name] if menu_name in self.registered else self.populate(menu_name, 'popup')[1]
                out.append(Entry(e.get('menutext', ''), e.get('text', ''), children=menu))
            elif e.tag == 'item' and target == 'popup':
                out.append(Entry(e.get('text', '')))
        return out

    def build(self):
        """(title, entries) of the menu bar and each tool bar, in the order the main window fills them."""
        bars = [('menubar', self.populate('MainMenuBar', 'menubar')[1])]
        self.registered['QuickLinksMenu'].extend(self.populate('QuickLinksMenu', 'popup')[1])
        for d in self.root.iter('definetoolbar'):
            if d.get('name'):
                bars.append(('toolbar ' + (d.get('caption') or ''), self.populate(d.get('name'), 'toolbar')[1]))
        return bars


def strip_amp(text):
    return text.replace('&&', '\0').replace('&', '').replace('\0', '&')


def render(bars, accessible):
    lines = []

    def walk(entries, depth, in_toolbar):
        for en in entries:
            if en.kind == 'hidden' and not accessible:
                continue
            if accessible:
                if en.kind == 'widget' or (in_toolbar and depth == 1):
                    text = en.button
                else:
                    text = strip_amp(en.text)
            else:
                text = en.text
            lines.append('  ' * depth + text)
            walk(en.children, depth + 1, in_toolbar)

    for title, entries in bars:
        lines.append(title)
        walk(entries, 1, title.startswith('toolbar'))
    return lines


# How long one wait for the desktop may take: a loaded machine makes the comparison slower, not fail.
# The three waits together stay within the test program's time limit.
DESKTOP_LIMIT = 75
VIEWER_STARTS = 3


def bus_has(name):
    """Whether the session bus has an owner for the name."""
    answer = subprocess.run(['gdbus', 'call', '--session', '--dest', 'org.freedesktop.DBus',
                             '--object-path', '/org/freedesktop/DBus',
                             '--method', 'org.freedesktop.DBus.NameHasOwner', name],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return answer.returncode == 0 and 'true' in answer.stdout


def stop_group(process):
    """Ends the process and everything in its process group: the accessibility bus launcher leaves
    its bus daemon (and the registry that daemon started) running when it is killed alone."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            break
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
    process.wait()


def wait_until(condition, limit=DESKTOP_LIMIT):
    deadline = time.time() + limit
    while not condition():
        if time.time() > deadline:
            return False
        time.sleep(0.2)
    return True


def accessible_tree(viewer, config, expected):
    """The viewer's tree of menus and tool bars, once it equals the expected lines or has stopped
    changing; None without the accessibility module, a text when the tree never showed."""
    try:
        import pyatspi
    except ImportError:
        return None
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', QT_QPA_PLATFORM='xcb')
    bus = subprocess.Popen(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    app = None
    try:
        if not wait_until(lambda: bus_has('org.a11y.Bus')):
            return 'the accessibility bus did not start within %d s' % DESKTOP_LIMIT
        desktop = pyatspi.Registry.getDesktop(0)

        def frame():
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.name == os.path.basename(viewer) and a.childCount:
                    return a.getChildAtIndex(0)
            return None

        # A viewer that started while the accessibility registry was still coming up never joins
        # the desktop: it is started afresh, a few times, each with its share of the limit.
        for attempt in range(VIEWER_STARTS):
            app = subprocess.Popen([viewer, config], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
            if wait_until(lambda: frame() is not None, DESKTOP_LIMIT // VIEWER_STARTS):
                break
            app.kill()
            app.wait()
            app = None
        else:
            return 'the viewer showed no window within %d s in %d starts' % (DESKTOP_LIMIT, VIEWER_STARTS)

        def walk(acc, depth, lines):
            for i in range(acc.childCount):
                c = acc.getChildAtIndex(i)
                role = c.getRoleName()
                if role == 'popup menu':
                    walk(c, depth, lines)
                    continue
                if role in ('separator', 'filler'):
                    lines.append('  ' * depth + '---')
                elif role == 'combo box':
                    lines.append('  ' * depth + '[%s]' % c.name)
                    continue
                elif role in ('menu item', 'menu', 'push button', 'toggle button', 'check menu item'):
                    lines.append('  ' * depth + c.name)
                else:
                    continue
                walk(c, depth + 1, lines)

        def read():
            lines = []
            top = frame()
            for i in range(top.childCount if top is not None else 0):
                c = top.getChildAtIndex(i)
                role = c.getRoleName()
                if role == 'menu bar':
                    lines.append('menubar')
                    walk(c, 1, lines)
                elif role == 'tool bar':
                    lines.append('toolbar ' + c.name)
                    walk(c, 1, lines)
            return lines

        # The tool bars fill while the window shows: the tree is read until it equals the file, or
        # until two readings a few seconds apart agree.
        last = read()
        steady_since = time.time()
        deadline = time.time() + DESKTOP_LIMIT
        while last != expected and time.time() < deadline:
            time.sleep(0.5)
            now = read()
            if now != last:
                last, steady_since = now, time.time()
            elif time.time() - steady_since > 10:
                break
        return last
    finally:
        if app is not None:
            app.kill()
            app.wait()
        stop_group(bus)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == 'expect':
        print('\n'.join(render(Model(sys.argv[2], sys.argv[3]).build(), False)))
        return 0
    if len(sys.argv) == 5 and sys.argv[1] == 'atspi':
        expected = render(Model(sys.argv[3], sys.argv[4]).build(), True)
        actual = accessible_tree(sys.argv[2], sys.argv[3], expected)
        if actual is None:
            print('no accessibility tree')
            return 77
        if isinstance(actual, str):
            print(actual)
            return 1
        if actual == expected:
            print('equal: %d lines' % len(actual))
            return 0
        sys.stdout.writelines(difflib.unified_diff([l + '\n' for l in expected], [l + '\n' for l in actual],
                                                   'file', 'desktop'))
        return 1
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main())
