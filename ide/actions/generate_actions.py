#!/usr/bin/env python3
"""Turns actions.rows into the action table's code.

generate_actions.py ROWS ICONS_DEF OUT_HEADER OUT_SOURCE

OUT_HEADER is included inside the class body of Actions (members and step declarations);
OUT_SOURCE defines the steps, the constructor's sequence of them and the table of rows.
A mistake in the rows stops the build with "actions.rows:LINE: message".
"""

import re
import sys

KINDS = ("action", "toggle", "deferred", "property")
REQUIRED_FIELDS = 11
OPTIONAL_FIELDS = ("-",)  # property tip
IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
MEMBER_TYPES = {
    "action": "VeskAction",
    "toggle": "VeskAction",
    "deferred": "DeferredVeskAction",
    "property": "PropertyAction",
}


class RowError(Exception):
    def __init__(self, line, message):
        super().__init__(f"{line}: {message}")
        self.line = line
        self.message = message


def split_fields(text):
    """Fields separated by " | "; "\\|" is a bar inside a field."""
    fields, current, i = [], [], 0
    while i < len(text):
        if text.startswith("\\|", i):
            current.append("|")
            i += 2
        elif text.startswith(" | ", i):
            fields.append("".join(current))
            current = []
            i += 3
        else:
            current.append(text[i])
            i += 1
    fields.append("".join(current))
    return [f.strip() for f in fields]


def plain_text(menu_text):
    """The descriptive text a "-" tool tip stands for."""
    text = menu_text.split("\\t", 1)[0]
    text = text.replace("%1", "")
    text = re.sub(r"&(.)", r"\1", text)
    if text.endswith("..."):
        text = text[:-3]
    return text.strip()


class Row:
    pass


def parse(path, icon_names):
    steps = []      # (function name, [items]); an item is a Row or ("group", member, [rows])
    members = set()
    group = None
    group_line = 0
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, raw in enumerate(lines, 1):
        line = raw.rstrip()
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        words = line.split()
        if words[0] == "step":
            if group is not None:
                raise RowError(number, "step inside a group")
            if len(words) != 2 or not IDENTIFIER.match(words[1]):
                raise RowError(number, "a step needs one function name")
            if any(s[0] == words[1] for s in steps):
                raise RowError(number, f"step {words[1]} given twice")
            steps.append((words[1], []))
            continue
        if words[0] == "group":
            if not steps:
                raise RowError(number, "group outside a step")
            if group is not None:
                raise RowError(number, "group inside a group")
            if len(words) != 2 or not (words[1] == "-" or IDENTIFIER.match(words[1])):
                raise RowError(number, "a group needs a member name or \"-\"")
            member = None if words[1] == "-" else words[1]
            if member:
                if member in members:
                    raise RowError(number, f"member {member} given twice")
                members.add(member)
            group = ("group", member, [])
            group_line = number
            steps[-1][1].append(group)
            continue
        if words[:2] == ["end", "group"] and len(words) == 2:
            if group is None:
                raise RowError(number, "end group without a group")
            group = None
            continue
        fields = split_fields(line)
        kind = fields[0]
        if kind not in KINDS:
            raise RowError(number, f"unknown kind \"{kind}\"")
        values = fields[1:]
        if len(values) < REQUIRED_FIELDS or len(values) > REQUIRED_FIELDS + len(OPTIONAL_FIELDS):
            raise RowError(number, f"{len(values)} fields after the kind, {REQUIRED_FIELDS} expected")
        values += list(OPTIONAL_FIELDS[len(values) - REQUIRED_FIELDS:])
        if not steps:
            raise RowError(number, "action outside a step")
        r = Row()
        r.line = number
        r.kind = kind
        (r.name, r.member, r.menu, r.shortcut, r.glob, r.icon, r.text, r.status, r.whats,
         r.setting, r.activation, r.tip) = values
        if not IDENTIFIER.match(r.name):
            raise RowError(number, f"bad object name \"{r.name}\"")
        if r.member == "-":
            r.member = r.name
        if not IDENTIFIER.match(r.member):
            raise RowError(number, f"bad member name \"{r.member}\"")
        if r.member in members:
            raise RowError(number, f"member {r.member} given twice")
        members.add(r.member)
        if r.menu == "-":
            raise RowError(number, "an action needs a menu text")
        if r.icon not in ("-", "empty") and r.icon not in icon_names:
            raise RowError(number, f"no embedded icon {r.icon}")
        if r.text == "-":
            r.text = plain_text(r.menu)
        if kind == "property":
            if r.setting == "-":
                raise RowError(number, "a property row needs a setting")
            if r.status != "-":
                raise RowError(number, "a property row takes its status tip from its setting")
            if r.glob != "-":
                raise RowError(number, "a property row has no global accelerator")
        else:
            if r.setting != "-":
                raise RowError(number, "only a property row has a setting")
            if r.tip != "-":
                raise RowError(number, "only a property row has a property tip")
        if kind == "deferred" and r.glob != "-":
            raise RowError(number, "a deferred row has no global accelerator")
        if r.activation == "-":
            raise RowError(number, "the activation field is empty (\"none\" when nothing is connected)")
        r.group = group[1] if group else None
        r.in_group = group is not None
        (group[2] if group else steps[-1][1]).append(r)
    if group is not None:
        raise RowError(group_line, "group without end group")
    return steps


def cstr(text):
    """A C++ string literal of the text; "\\t" in the rows is a tab."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if text.startswith("\\t", i):
            out.append("\\t")
            i += 2
            continue
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "?":
            out.append("\\?")  # no trigraphs
        else:
            out.append(c)
        i += 1
    return '"' + "".join(out) + '"'


PRODUCT_NAMES = {"{productShortName}": "productShortName()", "{productName}": "productName()"}


def qstr(text):
    """A QString of the text; "{productShortName}" and "{productName}" are the product's names."""
    parts = [p for p in re.split(r"(\{productShortName\}|\{productName\})", text) if p]
    if all(p not in PRODUCT_NAMES for p in parts):
        return f"QStringLiteral({cstr(text)})"
    terms = [f"QString::fromUtf8({PRODUCT_NAMES[p]})" if p in PRODUCT_NAMES else f"QStringLiteral({cstr(p)})"
             for p in parts]
    return "(" + " + ".join(terms) + ")"


def form_of(r):
    if r.kind == "property":
        return "ActionForm::Property"
    if r.kind == "deferred":
        return "ActionForm::DeferredWithoutIcon" if r.icon == "-" else "ActionForm::DeferredWithIcon"
    if r.glob != "-":
        return "ActionForm::WithGlobal"
    return "ActionForm::WithoutIcon" if r.icon == "-" else "ActionForm::WithIcon"


def keys(text):
    return "QKeySequence()" if text == "-" else f"ActionBuild::keys({cstr(text)})"


def icon(text):
    if text == "-":
        return None
    if text == "empty":
        return "QIcon(QPixmap())"
    return f"ActionBuild::icon({text}())"


def emit_row(r, parent, out):
    m = r.member
    toggle = "true" if r.kind == "toggle" else "false"
    ic = icon(r.icon)
    if r.kind == "property":
        out.append(f"    {m} = new PropertyAction(ActionBuild::setting({cstr(r.setting)}), {qstr(r.text)}, "
                   f"{ic or 'QIcon()'}, {qstr(r.menu)}, {keys(r.shortcut)}, {parent}, {cstr(r.name)});")
        out.append(f"    {m}->setToolTip({qstr(r.text if r.tip == '-' else r.tip)});")
        if r.whats != "-":
            out.append(f"    {m}->setWhatsThis({qstr(r.whats)} + ActionBuild::description({m}->value()));")
        return
    cls = MEMBER_TYPES[r.kind]
    args = [qstr(r.text)]
    if ic:
        args.append(ic)
    elif r.glob != "-":
        args.append("QIcon()")
    args += [qstr(r.menu), keys(r.shortcut)]
    if r.glob != "-":
        args.append(keys(r.glob))
    args += [parent, cstr(r.name), toggle]
    out.append(f"    {m} = new {cls}({', '.join(args)});")
    if r.status != "-":
        out.append(f"    {m}->setStatusTip({qstr(r.status)});")
    if r.whats != "-":
        out.append(f"    {m}->setWhatsThis({qstr(r.whats)});")


def all_rows(steps):
    for name, items in steps:
        for item in items:
            if isinstance(item, Row):
                yield name, item
            else:
                for r in item[2]:
                    yield name, r


def generate(steps):
    header = ["// Generated from actions.rows by generate_actions.py; do not edit.", "public:"]
    for _, r in all_rows(steps):
        header.append(f"    {MEMBER_TYPES[r.kind]} *{r.member} = nullptr;")
    for name, items in steps:
        for item in items:
            if not isinstance(item, Row) and item[1]:
                header.append(f"    QActionGroup *{item[1]} = nullptr;")
    header.append("")
    header.append("    // Every action of the table in the order of creation.")
    header.append("    QList<QAction *> actionsInOrder() const;")
    header.append("")
    header.append("private:")
    header.append("    void runDefinitionSteps(QObject *parent);")
    for name, _ in steps:
        header.append(f"    void {name}(QObject *parent);")

    src = ["// Generated from actions.rows by generate_actions.py; do not edit.",
           "",
           '#include "ide/actions/Actions.h"',
           '#include "ide/actions/ActionBuild.h"',
           "",
           '#include "foundation/ProductIdentity.h"',
           '#include "ui/base/EmbeddedIcons.h"',
           '#include "ui/settings/widgets/PropertyAction.h"',
           '#include "ui/widgets/VeskAction.h"',
           "",
           "#include <QActionGroup>",
           "#include <QIcon>",
           "#include <QKeySequence>",
           "#include <QPixmap>",
           ""]
    # The steps name the pictures as the collection does (iconOpenFile()); within a step that name
    # hands the icon the collection's accessor, so that a picture is decoded when first drawn.
    pictures = sorted({r.icon for _, r in all_rows(steps) if r.icon not in ("-", "empty")})
    if pictures:
        src.append("namespace {")
        src.append("namespace pictures {")
        for name in pictures:
            src.append(f"ActionBuild::Picture {name}() {{ return {{&::{name}}}; }}")
        src.append("} // namespace pictures")
        src.append("} // namespace")
        src.append("")
    src.append("void Actions::runDefinitionSteps(QObject *parent)")
    src.append("{")
    for name, _ in steps:
        src.append(f"    {name}(parent);")
    src.append("}")
    for name, items in steps:
        src.append("")
        src.append(f"void Actions::{name}(QObject *parent)")
        src.append("{")
        used = sorted({r.icon for step, r in all_rows([(name, items)]) if r.icon not in ("-", "empty")})
        for picture in used:
            src.append(f"    using pictures::{picture};")
        for item in items:
            if isinstance(item, Row):
                emit_row(item, "parent", src)
                continue
            _, member, rows = item
            src.append("    {")
            src.append("        auto *group = new QActionGroup(parent);")
            src.append("        group->setExclusive(true);")
            if member:
                src.append(f"        {member} = group;")
            body = []
            for r in rows:
                emit_row(r, "group", body)
            src += ["    " + b for b in body]
            src.append("    }")
        src.append("}")
    src.append("")
    src.append("QList<QAction *> Actions::actionsInOrder() const")
    src.append("{")
    src.append("    return {")
    for _, r in all_rows(steps):
        src.append(f"        {r.member},")
    src.append("    };")
    src.append("}")
    src.append("")
    src.append("namespace {")
    src.append("")
    src.append("const ActionRow generatedActionRows[] = {")
    for step, r in all_rows(steps):
        fields = [cstr(step), cstr(r.name), cstr(r.member), form_of(r), "true" if r.kind == "toggle" else "false",
                  cstr(r.group or ("-" if r.in_group else "")), "true" if r.in_group else "false",
                  cstr(r.menu), cstr(r.text), cstr(r.shortcut), cstr(r.glob), cstr(r.icon), cstr(r.status),
                  cstr(r.whats), cstr(r.setting), cstr(r.activation), cstr(r.tip)]
        src.append("    {" + ", ".join(fields) + "},")
    src.append("};")
    src.append("")
    src.append("} // namespace")
    src.append("")
    src.append("const ActionRow *actionRows(int *count)")
    src.append("{")
    src.append("    *count = int(sizeof generatedActionRows / sizeof generatedActionRows[0]);")
    src.append("    return generatedActionRows;")
    src.append("}")
    src.append("")
    src.append(f"int actionDefinitionStepCount() {{ return {len(steps)}; }}")
    src.append("")
    src.append("int actionGroupCount()")
    src.append("{")
    groups = sum(1 for _, items in steps for item in items if not isinstance(item, Row))
    src.append(f"    return {groups};")
    src.append("}")
    return "\n".join(header) + "\n", "\n".join(src) + "\n"


def read_icons(path):
    with open(path, encoding="utf-8") as f:
        return set(re.findall(r"^KESTRUN_ICON\((\w+),", f.read(), re.M))


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 5:
        sys.stderr.write("usage: generate_actions.py ROWS ICONS_DEF OUT_HEADER OUT_SOURCE\n")
        return 1
    rows, icons_def, out_header, out_source = argv[1:]
    try:
        steps = parse(rows, read_icons(icons_def))
    except RowError as e:
        sys.stderr.write(f"{rows}:{e.line}: {e.message}\n")
        return 1
    header, source = generate(steps)
    write_if_changed(out_header, header)
    write_if_changed(out_source, source)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
