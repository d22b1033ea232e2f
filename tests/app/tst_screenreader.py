#!/usr/bin/python3
"""Reads Corvisel from outside, as a screen reader does.

Starts the program (the path is the first argument) in a scratch folder, once
in each language, with Qt's accessibility bridge on, and talks to it over
AT-SPI only (pyatspi): the tree's roles, names, states and actions, the focus
events that Tab and the flags send, the About box, and every text query a
reader can make on every text the program shows (the address fields, the
table's editor, the About box's version line): each boundary before, at and
after each offset, and the attribute run at each offset. Needs an X server
with a window manager and a D-Bus session with at-spi2-core:

    tools/xrun dbus-run-session -- python3 tests/app/tst_screenreader.py PROGRAM

Every wait is bounded; the bounds are generous for a busy machine. Every
call to the program is bounded too (QUERY_LIMIT): one that is not answered
in time fails the test instead of hanging it.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi, GLib

PROGRAM = os.path.abspath(sys.argv[1])
# A library that, preloaded, slows every write of a file by
# CORVISEL_SLOW_WRITE_MS: a save that lasts, on any disk.
SLOW_WRITES = os.path.abspath(sys.argv[2])
START_LIMIT = 60.0  # seconds for the program to show its window to readers
EVENT_LIMIT = 15.0  # seconds for a key's focus or state event
QUERY_LIMIT = 10.0  # seconds for one query
# A call that gets no answer within QUERY_LIMIT ends with an error; the
# program gets START_LIMIT to answer its first call.
Atspi.set_timeout(int(QUERY_LIMIT * 1000), int(START_LIMIT * 1000))

LANGUAGES = {
    1: {
        "tag": "pt", "save": "Gravar", "exit": "Sair", "about": "Sobre",
        "local": "IP do Hamachi na sua máquina", "guest": "Incluir IP do Convidado",
        "heading": "IP Convidado - Click para editar", "row": "Linha", "group": "Idioma",
        "about_title": "Sobre", "version_name": "Versão", "version": "Corvisel versão 1.0 (Freeware)",
        "saving": "Gravando os arquivos…", "in_use": "Idioma: Português",
    },
    2: {
        "tag": "es", "save": "Grabar", "exit": "Salir", "about": "Sobre",
        "local": "IP del Hamachi en su maquina", "guest": "Incluir IP del Invitado",
        "heading": "IP Invitado - Click para editar", "row": "Fila", "group": "Idioma",
        "about_title": "Sobre", "version_name": "Versión", "version": "Corvisel version 1.0 (Freeware)",
        "saving": "Grabando los archivos…", "in_use": "Idioma: Español",
    },
    3: {
        "tag": "en", "save": "Save", "exit": "Exit", "about": "About",
        "local": "IP of the Hamachi in your pc", "guest": "Input IP of Guest",
        "heading": "IP Guest - Click to edit", "row": "Row", "group": "Language",
        "about_title": "About", "version_name": "Version", "version": "Corvisel version 1.0 (Freeware)",
        "saving": "Saving the files…", "in_use": "Language: English",
    },
}
FLAGS = ["Português", "Spanish", "English"]

failures = []
STARTED = time.monotonic()


def check(condition, what):
    if condition:
        print("PASS  %6.1f %s" % (time.monotonic() - STARTED, what), flush=True)
    else:
        print("FAIL  %6.1f %s" % (time.monotonic() - STARTED, what), flush=True)
        failures.append(what)
    return condition


def pump(seconds):
    """Lets events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(predicate, limit, poll=0.05):
    """Pumps events until predicate() is true or limit seconds passed."""
    context = GLib.MainContext.default()
    end = time.monotonic() + limit
    while True:
        while context.iteration(False):
            pass
        try:
            value = predicate()
        except GLib.GError:
            value = None
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(poll)


def states(obj):
    return set(obj.getState().getStates())


def gone(obj):
    """Whether a window has left the screen (or the tree)."""
    try:
        now = states(obj)
    except GLib.GError:
        return True
    return pyatspi.STATE_DEFUNCT in now or pyatspi.STATE_SHOWING not in now


def actions(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(obj):
    action = obj.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            return action.doAction(i)
    raise AssertionError("no Press action on %s" % obj.name)


def walk(obj, into_tables=False):
    """Every object under obj; a table's cells only when asked."""
    yield obj
    if obj.getRole() == pyatspi.ROLE_TABLE and not into_tables:
        return
    for child in obj:
        if child is not None:
            yield from walk(child, into_tables)


def find(root, role, name=None):
    for obj in walk(root):
        if obj.getRole() == role and (name is None or obj.name == name):
            return obj
    return None


def describe(obj):
    return "%s %r" % (obj.getRoleName(), obj.name) if obj is not None else "nothing"


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=QUERY_LIMIT)


class Events:
    """The events readers get, in order: focus and checked, and every other
    event kept in one log (text, notifications, values, windows)."""

    LOGGED = ("object:text-caret-moved", "object:text-changed", "object:text-selection-changed",
              "object:state-changed:showing", "object:property-change:accessible-value",
              "object:property-change:accessible-name", "window:activate")

    def __init__(self):
        self.focused = []
        self.checked = []
        self.log = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused",
                                               "object:state-changed:checked", "focus:", *self.LOGGED)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.on_event, "object:state-changed:focused",
                                                 "object:state-changed:checked", "focus:", *self.LOGGED)

    def on_event(self, event):
        source = event.source
        try:
            # Each question waits for the program; a busy one (a long save)
            # answers slowly, so the logged events ask only what is read.
            focus = event.type.startswith(("object:state-changed:focused", "object:state-changed:checked"))
            entry = (source.getRole(), source.name, states(source) if focus else set(), source)
        except GLib.GError:
            return
        if event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
            self.focused.append(entry)
            self.log.append(("focused",) + entry)
        elif event.type.startswith("object:state-changed:checked") and event.detail1 == 1:
            self.checked.append(entry)
        elif event.type.startswith(self.LOGGED) and (event.detail1 == 1 or "showing" not in event.type):
            self.log.append((event.type,) + entry)

    def next_focus(self, press_key, role, name):
        """Presses a key; the object that then reports being focused, once
        it is the one expected (several may come in turn: the flags' group,
        then the marked flag), or the last one when the wait runs out."""
        before = len(self.focused)
        key(press_key)

        def arrived():
            if len(self.focused) == before:
                return False
            last = self.focused[-1]
            return last[0] == role and last[1] == name
        wait_for(arrived, EVENT_LIMIT)
        return self.focused[-1] if len(self.focused) > before else None

    def notices(self, since):
        """The names of the notifications shown since log entry since."""
        return [e[2] for e in self.log[since:]
                if e[0].startswith("object:state-changed:showing") and e[1] == pyatspi.ROLE_NOTIFICATION]


def find_application(process):
    def look():
        if process.poll() is not None:
            raise AssertionError("the program ended early")
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "Corvisel" and app.childCount > 0:
                frame = app.getChildAtIndex(0)
                if frame is not None and find(frame, pyatspi.ROLE_PUSH_BUTTON, "Skin 0") is not None:
                    return app
        return None
    return wait_for(look, START_LIMIT, poll=0.2)


def check_main_window(frame, lang, t):
    check(frame.getRole() == pyatspi.ROLE_FRAME and frame.name == "Corvisel",
          "%s: the main window is the frame \"Corvisel\" (%s)" % (t, describe(frame)))
    buttons = [lang["save"], lang["exit"], lang["about"], "Ok", "Skin 0"]
    for name in buttons:
        b = find(frame, pyatspi.ROLE_PUSH_BUTTON, name)
        check(b is not None and pyatspi.STATE_FOCUSABLE in states(b) and "Press" in actions(b),
              "%s: push button %r, focusable, with Press" % (t, name))
    for name in (lang["local"], lang["guest"]):
        field = find(frame, pyatspi.ROLE_TEXT, name)
        check(field is not None and {pyatspi.STATE_EDITABLE, pyatspi.STATE_FOCUSABLE} <= states(field),
              "%s: editable text %r" % (t, name))
    table = find(frame, pyatspi.ROLE_TABLE, lang["heading"])
    check(table is not None and pyatspi.STATE_FOCUSABLE in states(table),
          "%s: table named by its heading %r" % (t, lang["heading"]))
    group = find(frame, pyatspi.ROLE_PANEL, lang["group"])
    check(group is not None and pyatspi.STATE_FOCUSABLE in states(group),
          "%s: the flags' group %r" % (t, lang["group"]))
    if group is not None:
        flags = list(group)
        check([f.getRoleName() for f in flags] == ["radio button"] * 3 and [f.name for f in flags] == FLAGS,
              "%s: the group holds the radio buttons %s (%s)" % (t, FLAGS, [describe(f) for f in flags]))
        for index, flag in enumerate(flags):
            checked = pyatspi.STATE_CHECKED in states(flag)
            check(checked == (index == t_code(t) - 1) and "Press" in actions(flag)
                  and flag.parent.name == lang["group"],
                  "%s: %r %s, with Press, in the group" % (t, flag.name, "checked" if checked else "not checked"))
    # Nothing of the form's insides, nothing hidden.
    for obj in walk(frame):
        role = obj.getRole()
        check(role not in (pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_LAYERED_PANE)
              and "TabSheet" not in obj.name
              and {pyatspi.STATE_VISIBLE, pyatspi.STATE_SHOWING} <= states(obj),
              "%s: shown and no form internal: %s" % (t, describe(obj)))


CODES = {}


def t_code(tag):
    return CODES[tag]


def tab_stops(lang, t):
    """The main window's controls as Tab reaches them from Save, once
    round, back to Save (the table's current cell on the first row)."""
    return [
        (pyatspi.ROLE_PUSH_BUTTON, lang["exit"]),
        (pyatspi.ROLE_TEXT, lang["local"]),
        (pyatspi.ROLE_PUSH_BUTTON, "Ok"),
        (pyatspi.ROLE_TEXT, lang["guest"]),
        (pyatspi.ROLE_PUSH_BUTTON, lang["about"]),
        (pyatspi.ROLE_TABLE_CELL, lang["row"] + " 1: 5.9.9.9"),
        (pyatspi.ROLE_PUSH_BUTTON, "Skin 0"),
        (pyatspi.ROLE_RADIO_BUTTON, FLAGS[t_code(t) - 1]),
        (pyatspi.ROLE_PUSH_BUTTON, lang["save"]),
    ]


def check_tab_order(events, frame, lang, t):
    # The focus starts on Save; Tab walks every control once and comes back.
    for role, name in tab_stops(lang, t):
        got = events.next_focus("Tab", role, name)
        ok = got is not None and got[0] == role and got[1] == name and pyatspi.STATE_FOCUSED in got[2]
        check(ok, "%s: Tab focuses %s %r (got %s)" % (t, str(role), name,
                                                        (str(got[0]), got[1]) if got else None))


def check_flags(events, frame, lang, t):
    # Shift+Tab back to the flags, then the arrows move the focused flag and
    # Space checks it.
    code = t_code(t)
    got = events.next_focus("shift+Tab", pyatspi.ROLE_RADIO_BUTTON, FLAGS[code - 1])
    check(got is not None and got[0] == pyatspi.ROLE_RADIO_BUTTON and got[1] == FLAGS[code - 1]
          and pyatspi.STATE_CHECKED in got[2],
          "%s: Shift+Tab back to the checked flag %r (got %s)" % (t, FLAGS[code - 1], got and got[1]))
    arrow, target = ("Right", code) if code < 3 else ("Left", code - 2)
    got = events.next_focus(arrow, pyatspi.ROLE_RADIO_BUTTON, FLAGS[target])
    check(got is not None and got[0] == pyatspi.ROLE_RADIO_BUTTON and got[1] == FLAGS[target]
          and pyatspi.STATE_FOCUSED in got[2] and pyatspi.STATE_CHECKED not in got[2],
          "%s: %s focuses %r, not checked yet (got %s)" % (t, arrow, FLAGS[target], got and got[1]))
    before = len(events.checked)
    log_start = len(events.log)
    key("space")
    wait_for(lambda: len(events.checked) > before, EVENT_LIMIT)
    got = events.checked[-1] if len(events.checked) > before else None
    check(got is not None and got[1] == FLAGS[target] and pyatspi.STATE_CHECKED in got[2],
          "%s: Space checks %r (got %s)" % (t, FLAGS[target], got and got[1]))
    new_lang = LANGUAGES[target + 1]
    check(wait_for(lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON, new_lang["save"]), QUERY_LIMIT) is not None,
          "%s: the window now speaks %s" % (t, new_lang["tag"]))
    # Nothing else tells a reader of the new language: a notice does, once,
    # in that language (Orca 43 cannot speak Qt 6.4's name changes).
    wait_for(lambda: events.notices(log_start), EVENT_LIMIT)
    pump(1.0)
    check(events.notices(log_start) == [new_lang["in_use"]],
          "%s: choosing %r is announced once, %r (got %s)"
          % (t, FLAGS[target], new_lang["in_use"], events.notices(log_start)))
    group = find(frame, pyatspi.ROLE_PANEL, new_lang["group"])
    checked = [f.name for f in group if pyatspi.STATE_CHECKED in states(f)] if group else None
    check(checked == [FLAGS[target]], "%s: only %r checked (got %s)" % (t, FLAGS[target], checked))
    return new_lang


class Hung(Exception):
    """The program stopped answering."""


# The boundaries a reader asks for, as AT-SPI names them.
BOUNDARIES = [
    ("char", pyatspi.TEXT_BOUNDARY_CHAR),
    ("word start", pyatspi.TEXT_BOUNDARY_WORD_START),
    ("word end", pyatspi.TEXT_BOUNDARY_WORD_END),
    ("sentence start", pyatspi.TEXT_BOUNDARY_SENTENCE_START),
    ("sentence end", pyatspi.TEXT_BOUNDARY_SENTENCE_END),
    ("line start", pyatspi.TEXT_BOUNDARY_LINE_START),
    ("line end", pyatspi.TEXT_BOUNDARY_LINE_END),
]
# A word as Qt (Unicode's word rules) finds it in the program's texts: letters
# and digits, with a dot or an apostrophe between two of them ("1.0",
# "5.12.34.56" are one word each).
WORD = re.compile(r"[^\W_]+(?:[.'][^\W_]+)*")
NONE = ("", -1, -1)


def pieces(text, boundary):
    """The text cut at the boundary, as (start, end) pairs that cover it: one
    a character, the words and what stands between them, or, in a one-line
    text, the whole text as its only sentence and line."""
    if not text:
        return []
    if boundary == "char":
        return [(i, i + 1) for i in range(len(text))]
    if boundary.startswith("word"):
        cuts = {0, len(text)}
        for match in WORD.finditer(text):
            cuts |= {match.start(), match.end()}
        cuts = sorted(cuts)
        return list(zip(cuts, cuts[1:]))
    return [(0, len(text))]


def expected(function, text, boundary, offset):
    """What a reader gets for function ("at", "before", "after") at offset:
    the piece that holds offset (the last one at the end of the text, no
    character there), the one before it or the one after it; the empty text
    at -1 where there is none. The empty text is one empty piece, but no
    character."""
    if not text:  # no character; one empty word, sentence, line
        return ("", 0, 0) if function == "at" and boundary != "char" and offset == 0 else NONE
    parts = pieces(text, boundary)
    length = len(text)
    if not parts or offset < 0 or offset > length:
        return NONE
    index = len(parts) if offset == length else next(i for i, (s, e) in enumerate(parts) if s <= offset < e)
    if function == "at":
        if offset == length:
            index = -1 if boundary == "char" else len(parts) - 1
    elif function == "before":
        index -= 1
    else:
        index = index + 1 if offset < length else -1
    if index < 0 or index >= len(parts):
        return NONE
    start, end = parts[index]
    return (text[start:end], start, end)


def alive(text):
    """Whether the program still answers (a call not answered from a cache)."""
    try:
        text.getText(0, -1)
        return True
    except GLib.GError:
        return False


def check_text_queries(obj, t, what):
    """Every boundary before, at and after every offset from 0 to just past
    the end, and the attribute run at every offset, each call bounded."""
    text = obj.queryText()
    whole = text.getText(0, -1)
    length = text.characterCount
    check(len(whole) == length, "%s: %s holds %r, %d characters" % (t, what, whole, length))
    # One set of attributes for the whole text: every run is the whole text.
    for name in ("getAttributeRun", "getAttributes"):
        wrong = []
        for offset in range(length):
            got = getattr(text, name)(offset, False) if name == "getAttributeRun" else text.getAttributes(offset)
            if not (got[1] <= offset < got[2] and (got[1], got[2]) == (0, length)):
                wrong.append("at %d the run is %d to %d" % (offset, got[1], got[2]))
        check(not wrong, "%s: %s on %s %r covers each offset with the whole text%s"
              % (t, name, what, whole, ": " + "; ".join(wrong[:4]) if wrong else ""))
    calls = [("at", text.getTextAtOffset, "getTextAtOffset"),
             ("before", text.getTextBeforeOffset, "getTextBeforeOffset"),
             ("after", text.getTextAfterOffset, "getTextAfterOffset")]
    for function, call, name in calls:
        for boundary, code in BOUNDARIES:
            wrong = []
            for offset in range(length + 2):
                want = expected(function, whole, boundary, offset)
                try:
                    got = tuple(call(offset, code))
                except GLib.GError as error:
                    check(False, "%s: %s(%d, %s) on %s %r returns (%s)"
                          % (t, name, offset, boundary, what, whole, error.message))
                    if not alive(text):
                        raise Hung("after %s(%d, %s) on %s" % (name, offset, boundary, what))
                    continue
                if got != want:
                    wrong.append("at %d got %r, not %r" % (offset, got, want))
            check(not wrong, "%s: %s(%s) on %s %r, offsets 0 to %d%s"
                  % (t, name, boundary, what, whole, length + 1, ": " + "; ".join(wrong[:4]) if wrong else ""))


def check_texts_of(window, t, where):
    """The text queries on every object of window that shows a text."""
    found = [obj for obj in walk(window, into_tables=True) if "Text" in pyatspi.listInterfaces(obj)]
    for obj in found:
        check_text_queries(obj, t, "%s %s" % (where, describe(obj)))
    return found


def check_editor(events, frame, lang, t):
    """The table's editor, opened with F2 on the first row, reached with Tab
    from Save (where the Tab order left the focus)."""
    steps = tab_stops(lang, t)[:6]  # up to the table's cell
    for role, name in steps:
        got = events.next_focus("Tab", role, name)
    check(got is not None and got[:2] == steps[-1], "%s: Tab reaches the cell %r" % (t, steps[-1][1]))
    name = "%s, %s 1" % (lang["heading"], lang["row"])
    got = events.next_focus("F2", pyatspi.ROLE_TEXT, name)
    if check(got is not None and got[:2] == (pyatspi.ROLE_TEXT, name),
             "%s: F2 on the table opens its editor %r (got %s)" % (t, name, got and got[1])):
        found = got[3]
        check_text_queries(found, t, "the table's editor")
        key("Escape")
    # The focus back on Save, where the Tab order left it.
    save = find(frame, pyatspi.ROLE_PUSH_BUTTON, lang["save"])
    save.queryComponent().grabFocus()
    check(wait_for(lambda: pyatspi.STATE_FOCUSED in states(save), EVENT_LIMIT) is not None,
          "%s: the focus goes back to Save" % t)


def check_about_box(app, frame, lang, t, events, opened):
    about = find(frame, pyatspi.ROLE_PUSH_BUTTON, lang["about"])
    press(about)

    def box():
        for window in app:
            if (window is not None and window.getRole() == pyatspi.ROLE_DIALOG and window.name == lang["about_title"]
                    and pyatspi.STATE_SHOWING in states(window)):
                if find(window, pyatspi.ROLE_PUSH_BUTTON, "OK") is not None:
                    return window
        return None
    dialog = wait_for(box, START_LIMIT)
    if not check(dialog is not None, "%s: the About button opens the dialog %r" % (t, lang["about_title"])):
        return
    version = find(dialog, pyatspi.ROLE_TEXT, lang["version_name"])
    check(version is not None and version.queryText().getText(0, -1) == lang["version"]
          and pyatspi.STATE_EDITABLE not in states(version),
          "%s: the version line is the text %r reading %r" % (t, lang["version_name"], lang["version"]))
    links = [obj for obj in walk(dialog) if obj.getRole() == pyatspi.ROLE_LINK]
    check(len(links) == 5, "%s: five links in the About box (%d)" % (t, len(links)))
    for link in links:
        check(link.name != "" and link.description.startswith("http://") and "Press" in actions(link),
              "%s: link %r leads to %r, with Press" % (t, link.name, link.description))
    ok = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
    check(ok is not None and pyatspi.STATE_FOCUSED in states(ok), "%s: the OK button has the focus" % t)
    texts = check_texts_of(dialog, t, "the About box's")
    check(version in texts, "%s: the version line is among the About box's texts" % t)
    if len(links) == 5 and ok is not None:
        check_about_keys(events, links, lang, t, opened)
    press(ok)
    check(wait_for(lambda: box() is None, START_LIMIT) is not None or box() is None,
          "%s: OK closes the About box" % t)


def opened_addresses(opened):
    try:
        with open(opened) as f:
            return f.read().split()
    except FileNotFoundError:
        return []


def check_about_keys(events, links, lang, t, opened):
    """Tab walks from OK through the lines that are links and the version
    line, in reading order, and back to OK; Enter or Space on a link opens
    its address. The picture is the site line's link again: no stop of its
    own."""
    def top(obj):
        return obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
    picture = max(links, key=lambda link: link.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height)
    lines = sorted((link for link in links if link != picture), key=top)
    site, credits = lines[0], [link for link in lines[1:] if link.name != "Developed by"]
    stops = [(pyatspi.ROLE_LINK, site.name), (pyatspi.ROLE_TEXT, lang["version_name"]),
             (pyatspi.ROLE_LINK, "Developed by")] + [(pyatspi.ROLE_LINK, c.name) for c in credits]
    stops.append((pyatspi.ROLE_PUSH_BUTTON, "OK"))
    address = site.description
    for index, (role, name) in enumerate(stops):
        got = events.next_focus("Tab", role, name)
        check(got is not None and got[:2] == (role, name) and pyatspi.STATE_FOCUSED in got[2],
              "%s: Tab in the About box focuses %s %r (got %s)" % (t, str(role), name, got and got[:2]))
        if got is None or got[:2] != (role, name):
            return
        if index in (0, len(stops) - 2):  # the site line, the last credit
            before = len(opened_addresses(opened))
            press_key = "Return" if index == 0 else "space"
            key(press_key)
            wait_for(lambda: len(opened_addresses(opened)) > before, EVENT_LIMIT)
            check(opened_addresses(opened)[before:] == [address],
                  "%s: %s on the link %r opens %r (got %s)"
                  % (t, press_key, name, address, opened_addresses(opened)[before:]))
    # Shift+Tab goes back the same way.
    got = events.next_focus("shift+Tab", *stops[-2])
    check(got is not None and got[:2] == stops[-2], "%s: Shift+Tab from OK focuses %r (got %s)"
          % (t, stops[-2][1], got and got[:2]))
    events.next_focus("Tab", *stops[-1])


def with_program(code, aliases, extra_env, body):
    """Starts the program in a folder of its own, in language code, with
    aliases.txt holding aliases, and runs body(process, events, env,
    folder); a program that stops answering is a failure. The program and
    its folder go afterwards."""
    t = LANGUAGES[code]["tag"]
    CODES[t] = code
    folder = tempfile.mkdtemp(prefix="corvisel-screenreader-")
    with open(os.path.join(folder, "meuip.txt"), "wb") as f:
        f.write(b"5.12.34.56\r\n%d\r\n" % code)
    with open(os.path.join(folder, "aliases.txt"), "wb") as f:
        f.write(aliases)
    env = program_environment(folder)
    env.update(extra_env)
    process = subprocess.Popen([PROGRAM], cwd=folder, env=env)
    events = Events()
    try:
        body(process, events, env, folder)
    except (GLib.GError, Hung, AssertionError) as error:
        check(False, "%s: the program answers to the end (%s)" % (t, error))
    finally:
        events.close()
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(folder, ignore_errors=True)


def run_language(code):
    with_program(code, b"5.9.9.9 5.12.34.1\r\n", {},
                 lambda process, events, env, folder: run_checks(process, code, events, env["CORVISEL_OPENED"]))


def program_environment(folder):
    """The program's environment: the bridge on, and a desktop whose
    xdg-open writes down what it was asked to open."""
    bin_folder = os.path.join(folder, "bin")
    os.mkdir(bin_folder)
    opener = os.path.join(bin_folder, "xdg-open")
    with open(opener, "w") as f:
        f.write('#!/bin/sh\necho "$1" >> "$CORVISEL_OPENED"\n')
    os.chmod(opener, 0o755)
    return dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                PATH=bin_folder + os.pathsep + os.environ.get("PATH", ""),
                CORVISEL_OPENED=os.path.join(folder, "opened.txt"))


def run_checks(process, code, events, opened):
    lang = LANGUAGES[code]
    t = lang["tag"]
    app = find_application(process)
    if not check(app is not None, "%s: the program shows itself to readers" % t):
        return
    frame = app.getChildAtIndex(0)
    # The window manager gives the new window the focus; a control has
    # the focus only in the active window.
    save = find(frame, pyatspi.ROLE_PUSH_BUTTON, lang["save"])
    check(wait_for(lambda: pyatspi.STATE_FOCUSED in states(save), EVENT_LIMIT) is not None,
          "%s: Save has the focus at start" % t)
    check_main_window(frame, lang, t)
    texts = check_texts_of(frame, t, "the main window's")
    check([obj.name for obj in texts] == [lang["local"], lang["guest"]],
          "%s: the main window's texts are the two address fields (%s)" % (t, [describe(obj) for obj in texts]))
    check_tab_order(events, frame, lang, t)
    check_editor(events, frame, lang, t)
    check_about_box(app, frame, lang, t, events, opened)
    now = check_flags(events, frame, lang, t)
    # Still answering, and Exit closes it (nothing unsaved: no question).
    press(find(frame, pyatspi.ROLE_PUSH_BUTTON, now["exit"]) or find(frame, pyatspi.ROLE_PUSH_BUTTON, lang["exit"]))
    check(wait_for(lambda: process.poll() is not None, START_LIMIT) is not None,
          "%s: Exit ends the program" % t)


TEXT_EVENTS = ("object:text-caret-moved", "object:text-changed", "object:text-selection-changed")


def check_added_guest(events, frame, lang, t):
    """A guest typed into its field and added with Ok (real keys, from
    Save): once the message is read, a notice tells which row the guest
    went to, and the focus is back on Ok, ready for the next guest."""
    for role, name in tab_stops(lang, t)[:4]:  # up to the guest field
        events.next_focus("Tab", role, name)
    for k in ("5", "period", "6", "period", "6", "period", "6"):
        key(k)
    got = events.next_focus("shift+Tab", pyatspi.ROLE_PUSH_BUTTON, "Ok")
    check(got is not None and got[:2] == (pyatspi.ROLE_PUSH_BUTTON, "Ok"), "%s: Shift+Tab back to Ok" % t)
    events.next_focus("space", pyatspi.ROLE_PUSH_BUTTON, "OK")  # the message's button
    row = "%s 99: 5.6.6.6" % lang["row"]
    since = len(events.log)
    got = events.next_focus("Return", pyatspi.ROLE_PUSH_BUTTON, "Ok")
    check(got is not None and got[:2] == (pyatspi.ROLE_PUSH_BUTTON, "Ok"),
          "%s: after the message the focus is back on Ok (got %s)" % (t, got and got[:2]))
    heard = wait_for(lambda: row in events.notices(since) or None, EVENT_LIMIT)
    check(heard is not None, "%s: after the message a notice says %r (heard %s)" % (t, row, events.notices(since)))


def check_editor_cue(events, frame, lang, t):
    """F2 on the table's current cell: the editor tells it has the focus
    before anything of its text, and by then holds the cell's text, all of
    it selected, editable; Return commits, and the cell, focused again,
    reads the new value."""
    # Tab to the table, unless the focus is there already.
    for _ in range(4):
        if events.focused and events.focused[-1][0] == pyatspi.ROLE_TABLE_CELL:
            break
        before = len(events.focused)
        key("Tab")
        wait_for(lambda: len(events.focused) > before, EVENT_LIMIT)
        pump(0.3)
    cell = events.focused[-1] if events.focused else None
    if not check(cell is not None and cell[0] == pyatspi.ROLE_TABLE_CELL, "%s: the table's cell has the focus" % t):
        return
    number = cell[1].split(":")[0].split()[-1]
    value = cell[1].split(": ", 1)[1] if ": " in cell[1] else ""
    name = "%s, %s %s" % (lang["heading"], lang["row"], number)
    start = len(events.log)
    got = events.next_focus("F2", pyatspi.ROLE_TEXT, name)
    if not check(got is not None and got[:2] == (pyatspi.ROLE_TEXT, name),
                 "%s: F2 opens the editor %r (got %s)" % (t, name, got and got[:2])):
        return
    pump(0.5)
    editor = got[3]
    heard = [e for e in events.log[start:] if e[4] == editor or e[2] == name]
    kinds = [e[0].split(":")[1] if e[0] != "focused" else "focused" for e in heard]
    first_focus = kinds.index("focused") if "focused" in kinds else len(kinds)
    check(not any(e[0].startswith(TEXT_EVENTS) for e in heard[:first_focus]),
          "%s: the editor tells of its focus before its text (%s)" % (t, kinds))
    text = editor.queryText()
    at_focus = heard[first_focus][3] if first_focus < len(heard) else set()
    check(pyatspi.STATE_EDITABLE in at_focus and text.getText(0, -1) == value
          and text.getNSelections() == 1 and tuple(text.getSelection(0)) == (0, len(value)),
          "%s: the focused editor is editable and holds %r, all selected (selections %s)"
          % (t, value, [tuple(text.getSelection(i)) for i in range(text.getNSelections())]))
    for k in ("5", "period", "7", "period", "7", "period", "7"):
        key(k)
    committed = "%s %s: 5.7.7.7" % (lang["row"], number)
    got = events.next_focus("Return", pyatspi.ROLE_TABLE_CELL, committed)
    check(got is not None and got[:2] == (pyatspi.ROLE_TABLE_CELL, committed),
          "%s: Return commits, the cell reads %r (got %s)" % (t, committed, got and got[:2]))


def check_save_progress(frame, lang, t, events):
    """Space on Save for a save that lasts: its progress window is named by
    what it shows, in the user's language, holds a progress bar of that name
    with its value, and tells each change of the value."""
    save = save_button(frame, lang)
    save.queryComponent().grabFocus()
    check(wait_for(lambda: pyatspi.STATE_FOCUSED in states(save), EVENT_LIMIT) is not None,
          "%s: the focus on Save" % t)
    start = len(events.log)
    key("space")

    def window():
        for e in events.log[start:]:
            if e[0].startswith("window:activate") and e[1] == pyatspi.ROLE_DIALOG:
                return e
        return None
    shown = wait_for(window, START_LIMIT)
    if not check(shown is not None, "%s: a long save shows a window" % t):
        return
    dialog = shown[4]
    # As a reader that was listening saw it when it came, and as it is.
    check(shown[2] == lang["saving"], "%s: the progress window came named %r (%r)" % (t, lang["saving"], shown[2]))
    try:
        bar = find(dialog, pyatspi.ROLE_PROGRESS_BAR)
        value = bar.queryValue() if bar is not None else None
        check(dialog.name == lang["saving"] and bar is not None and bar.name == lang["saving"]
              and value.minimumValue <= value.currentValue <= value.maximumValue,
              "%s: the window %r holds the progress bar %r with its value (%s)"
              % (t, dialog.name, lang["saving"], describe(bar)))
    except GLib.GError as error:
        check(False, "%s: the progress window answers while shown (%s)" % (t, error))
        return
    # The save ends, the window goes.
    check(wait_for(lambda: gone(dialog), START_LIMIT) is not None,
          "%s: the progress window goes with the save's end" % t)
    values = [e for e in events.log[start:] if e[0].startswith("object:property-change:accessible-value")
              and e[1] == pyatspi.ROLE_PROGRESS_BAR]
    check(len(values) >= 2, "%s: the progress bar told %d changes of its value" % (t, len(values)))


def save_button(frame, lang):
    return find(frame, pyatspi.ROLE_PUSH_BUTTON, lang["save"])


def run_editing(code):
    """A second run in each language, on a table of 98 long guests whose
    save lasts (every write of a file is slowed by a preloaded library):
    add a guest, edit a cell, save."""
    lang = LANGUAGES[code]
    t = lang["tag"]

    def body(process, events, env, folder):
        app = find_application(process)
        if check(app is not None, "%s: the program shows itself to readers (long table)" % t):
            frame = app.getChildAtIndex(0)
            check(wait_for(lambda: pyatspi.STATE_FOCUSED in states(save_button(frame, lang)), EVENT_LIMIT)
                  is not None, "%s: Save has the focus at start (long table)" % t)
            check_added_guest(events, frame, lang, t)
            check_editor_cue(events, frame, lang, t)
            check_save_progress(frame, lang, t, events)
            with open(os.path.join(folder, "aliases.txt"), "rb") as f:
                saved = f.read()
            check(b"5.7.7.7 " in saved, "%s: the save wrote the edited guest" % t)

    aliases = b"".join(b"5.7.%d.%s 5.12.34.%d\r\n" % (row, b"7" * 70000, row) for row in range(1, 99))
    with_program(code, aliases,
                 dict(LD_PRELOAD=SLOW_WRITES, CORVISEL_SLOW_WRITE_MS="40",
                      ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                                          "verify_asan_link_order=0"]))),
                 body)


# A save whose every write lasts longer than a reader may wait for an answer
# (a slow network share): the window has to answer between two writes too.
SLOW_WRITE_MS = 1200
ANSWER_LIMIT = 1.0  # seconds for each answer while that save runs


def ask(call):
    """One question to the program, and the time its answer took; a call
    not answered within ANSWER_LIMIT raises GLib.GError (Atspi's timeout)."""
    began = time.monotonic()
    answer = call()
    return answer, time.monotonic() - began


def timed_out(error):
    return any(word in error.message for word in ("NoReply", "Timeout", "timed out", "did not receive a reply",
                                                  "Did not receive a reply"))


def check_answers_during_save(app, lang, t, events, folder):
    """Space on Save for a save whose writes are slow: while its progress
    window is shown, a reader asks it again and again for its name, its role
    and its bar's value, and each answer comes within ANSWER_LIMIT; the
    value it reads moves. Return, Space and clicks on Ok and Save meanwhile
    start no second save and change nothing."""
    frame = app.getChildAtIndex(0)
    save = save_button(frame, lang)
    ok = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Ok")
    # A guest waits in its field: Ok clicked during the save would add it.
    for role, name in tab_stops(lang, t)[:4]:
        events.next_focus("Tab", role, name)
    for k in ("5", "period", "6", "period", "6", "period", "6"):
        key(k)
    clicks = [ok.queryComponent().getExtents(pyatspi.DESKTOP_COORDS),
              save.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)]
    save.queryComponent().grabFocus()
    check(wait_for(lambda: pyatspi.STATE_FOCUSED in states(save), EVENT_LIMIT) is not None,
          "%s: the focus on Save (slow writes)" % t)
    start = len(events.log)
    key("space")
    key("Return")  # within the save's first second, before its window

    def progress_window():
        for window in app:
            if (window is not None and window.getRole() == pyatspi.ROLE_DIALOG
                    and pyatspi.STATE_SHOWING in states(window)):
                return window
        return None
    dialog = wait_for(progress_window, START_LIMIT)
    if not check(dialog is not None, "%s: the save with slow writes shows its window" % t):
        return
    bar = None
    names, roles, values, waits, answered = set(), set(), [], [], 0
    hang = None
    Atspi.set_timeout(int(ANSWER_LIMIT * 1000), int(START_LIMIT * 1000))
    try:
        round_ = 0
        while True:
            # Asked again each time, not answered from a cache.
            dialog.clearCache()
            showing, wait = ask(lambda: pyatspi.STATE_SHOWING in states(dialog))
            waits.append(wait)
            if not showing:
                break
            name, wait = ask(lambda: dialog.name)
            waits.append(wait)
            role, wait = ask(dialog.getRole)
            waits.append(wait)
            if bar is None:
                bar, wait = ask(lambda: find(dialog, pyatspi.ROLE_PROGRESS_BAR))
                waits.append(wait)
            value, wait = ask(lambda: bar.queryValue().currentValue if bar is not None else None)
            waits.append(wait)
            names.add(name)
            roles.add(role)
            values.append(value)
            answered += 1
            round_ += 1
            if round_ == 3:
                # Keys and clicks meanwhile: none of them reaches the window.
                key("Return")
                key("space")
                for box in clicks:
                    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                                    str(box.y + box.height // 2), "click", "1"], check=True, timeout=QUERY_LIMIT)
            pump(0.1)
    except GLib.GError as error:
        if timed_out(error):
            hang = error.message
    finally:
        Atspi.set_timeout(int(QUERY_LIMIT * 1000), int(START_LIMIT * 1000))
    check(hang is None and answered > 0,
          "%s: while the save runs, every question is answered within %.0f s (%d rounds, %d answers, the longest "
          "wait %.3f s%s)" % (t, ANSWER_LIMIT, answered, len(waits), max(waits, default=0),
                              "; no answer: " + hang if hang else ""))
    check(names == {lang["saving"]} and roles == {pyatspi.ROLE_DIALOG},
          "%s: the window answers its name %r and the role dialog (%s, %s)"
          % (t, lang["saving"], names, [str(r) for r in roles]))
    moves = [v for i, v in enumerate(values) if i == 0 or v != values[i - 1]]
    check(len(moves) >= 2 and moves == sorted(moves),
          "%s: the bar's value, read while the window is shown, moves (%s)" % (t, moves))

    # The save's end: the window goes, and nothing else follows (no second
    # save's window, no message of Ok, the guest not added).
    check(wait_for(lambda: gone(dialog), START_LIMIT) is not None,
          "%s: the window goes with the save's end (slow writes)" % t)
    # A second save would show its window after its first write.
    again = wait_for(progress_window, 2.0 + 2 * SLOW_WRITE_MS / 1000.0)
    alerts = [e[2] for e in events.log[start:] if e[1] == pyatspi.ROLE_ALERT]
    check(again is None and not alerts,
          "%s: keys and clicks during the save start nothing: no second save (%s), no message (%s)"
          % (t, describe(again), alerts))
    with open(os.path.join(folder, "aliases.txt"), "rb") as f:
        saved = f.read()
    heard = [n for n in events.notices(start) if "5.6.6.6" in n]
    check(b"5.6.6.6" not in saved and not heard,
          "%s: Ok clicked during the save added no guest (notices %s)" % (t, heard))


def run_slow_save(code):
    """A third run in each language: a save of a few long guests whose every
    write lasts SLOW_WRITE_MS, watched by a reader that asks while it runs."""
    lang = LANGUAGES[code]
    t = lang["tag"]

    def body(process, events, env, folder):
        app = find_application(process)
        if check(app is not None, "%s: the program shows itself to readers (slow writes)" % t):
            check_answers_during_save(app, lang, t, events, folder)

    aliases = b"".join(b"5.7.%d.%s 5.12.34.%d\r\n" % (row, b"7" * 60000, row) for row in range(1, 5))
    with_program(code, aliases,
                 dict(LD_PRELOAD=SLOW_WRITES, CORVISEL_SLOW_WRITE_MS=str(SLOW_WRITE_MS),
                      ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                                          "verify_asan_link_order=0"]))),
                 body)


def main():
    for code in (1, 2, 3):
        run_language(code)
        run_editing(code)
        run_slow_save(code)
    if failures:
        print("%d checks failed:" % len(failures))
        for what in failures:
            print("  " + what)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
