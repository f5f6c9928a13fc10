#!/usr/bin/python3
"""Reads the real Clavora through the desktop accessibility bus (AT-SPI), as a
screen reader would: a session bus of its own (dbus-daemon), the
accessibility bus (at-spi-bus-launcher, which starts the registry), the
program with Qt's accessibility on, and pyatspi to read it. Run by
atspi_check.sh on the X server it starts; prints each check and exits 1 when
one fails. Everything started here is ended by its process id; nothing waits
a fixed time, every step waits for what it needs with a deadline.

Checks: a named push button for each page of the sidebar; the exercise text
gives its characters and a caret that moves on when a key is typed; the
on-screen keyboard shows the next key; every focusable control has a name.
"""
import os
import signal
import subprocess
import sys
import time

CLAVORA = os.path.abspath(sys.argv[1])
SIDEBAR = ["Accueil", "Leçons", "Pratique libre", "Entraînement adaptatif", "Statistiques", "Réglages", "Profils"]
started = []  # process groups to end
failures = []


def log(text):
    print(text, flush=True)


def check(ok, what, detail=""):
    log(("  ok    " if ok else "  FAIL  ") + what + (f" ({detail})" if detail else ""))
    if not ok:
        failures.append(what)
    return ok


def start(argv, env=None, **kw):
    proc = subprocess.Popen(argv, env=env, start_new_session=True, **kw)
    started.append(proc)
    return proc


def end_all():
    for proc in reversed(started):
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    deadline = time.time() + 5
    for proc in started:
        try:
            proc.wait(max(0.1, deadline - time.time()))
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(2)


def wait_for(what, fn, seconds=20.0, step=0.2):
    deadline = time.time() + seconds
    while True:
        try:
            value = fn()
        except Exception:  # the bus or the program is still starting
            value = None
        if value or time.time() > deadline:
            return value
        time.sleep(step)


def session_bus():
    """Starts a session bus of this check's own; its address once it listens."""
    bus = start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
    # The daemon prints its address when it accepts connections, or ends.
    address = bus.stdout.readline().strip()
    if not address:
        raise RuntimeError("dbus-daemon did not start")
    return address


def walk(node, depth=0, limit=4000, out=None):
    """Every accessible object under `node` (depth first, bounded)."""
    if out is None:
        out = []
    if node is None or len(out) >= limit or depth > 40:
        return out
    out.append(node)
    try:
        count = node.childCount
    except Exception:
        return out
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, depth + 1, limit, out)
    return out


def main():
    try:
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = session_bus()
        return run()
    finally:
        end_all()


def run():
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stdout=subprocess.DEVNULL,
          stderr=subprocess.DEVNULL)
    import pyatspi  # after the session bus is known

    env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               LANG="fr_FR.UTF-8", LANGUAGE="fr")
    env.pop("LC_ALL", None)
    log_file = open(os.path.join(os.environ["HOME"], "clavora.log"), "w")
    clavora = start([CLAVORA], env=env, cwd=os.environ["HOME"], stdout=log_file, stderr=subprocess.STDOUT)

    def find_app():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "Clavora":
                return a
        return None

    app = wait_for("the program on the bus", find_app, 40)
    if not check(app is not None, "Clavora is on the accessibility bus"):
        log(open(log_file.name).read())
        return 1
    # No window manager gives the window the keyboard: the check does, then
    # waits until the program says its window is the active one, so that the
    # keys below reach it.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Clavora$", "windowfocus", "--sync"],
                   timeout=20, capture_output=True)
    subprocess.run(["xdotool", "mousemove", "700", "400"], timeout=10)

    def active_window():
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.getState().contains(pyatspi.STATE_ACTIVE):
                return window
        return None

    if not check(wait_for("the active window", active_window, 20) is not None, "the window takes the keyboard"):
        return 1

    def objects():
        return walk(app)

    def on_show():
        """The objects on show, with their role, name and state: one walk."""
        shown = []
        for o in objects():
            try:
                state = o.getState()
                if state.contains(pyatspi.STATE_SHOWING):
                    shown.append((o, o.getRoleName(), o.name, state))
            except Exception:  # an object that went away meanwhile
                continue
        return shown

    def looks(shown):
        """What a page changes: the roles and names on show."""
        return [(role, name) for _, role, name, _ in shown]

    # 1. The sidebar: one named push button per page.
    def buttons():
        return {o.name for o in objects() if o.getRole() == pyatspi.ROLE_PUSH_BUTTON}

    names = wait_for("the sidebar", lambda: buttons() if set(SIDEBAR) <= buttons() else None, 15) or buttons()
    for title in SIDEBAR:
        check(title in names, f"push button « {title} »")

    # 2. The exercise text of the free practice page (Ctrl+3), its caret after a key.
    subprocess.run(["xdotool", "key", "ctrl+3"], timeout=10)

    def exercise_text():
        for o in objects():
            if o.name == "Texte de l'exercice":
                text = o.queryText()
                if text.characterCount > 0 and o.getState().contains(pyatspi.STATE_SHOWING):
                    return o
        return None

    view = wait_for("the exercise text", exercise_text, 15)
    if not check(view is not None, "the exercise text is a text object named « Texte de l'exercice »"):
        for o in objects():
            try:
                log(f"        {o.getRoleName()} « {o.name} » showing={o.getState().contains(pyatspi.STATE_SHOWING)}")
            except Exception as e:
                log(f"        ? {e}")
        return 1
    text = view.queryText()
    content = text.getText(0, -1)
    check(len(content) == text.characterCount and len(content) > 10, "its characters can be read",
          repr(content[:40]))
    check(text.caretOffset == 0, "the caret stands on the first character", f"caret {text.caretOffset}")
    first = content[0]

    # 3. The on-screen keyboard outlines the first character's key.
    def keyboard():
        for o in objects():
            if o.name == "Clavier visuel":
                return o
        return None

    kb = wait_for("the keyboard", keyboard, 10)
    if check(kb is not None, "the on-screen keyboard is a named group"):
        keys = [kb.getChildAtIndex(i) for i in range(kb.childCount)]
        check(len(keys) > 40, "its children are its keys", f"{len(keys)} keys")
        selected = [k.name for k in keys if k is not None and k.getState().contains(pyatspi.STATE_SELECTED)]
        # A capital is Shift then its letter's key: the letter's key is among the next ones.
        expected = "Espace" if first == " " else first.lower()
        check(any(name.lower() == expected.lower() for name in selected), "the next key is selected",
              f"next {selected!r} for {first!r}")
        check("Touche suivante" in kb.description, "the keyboard says the next key", kb.description)

    # 4. A typed key moves the caret: the first character when it is a plain
    # letter of the X layout, else a wrong key (still one character typed).
    key = first if first.isascii() and first.isalpha() else "x"
    from gi.repository import GLib
    carets = []

    def on_caret(event):
        if event.source is not None and event.source.name == view.name:
            carets.append(event.detail1)

    pyatspi.Registry.registerEventListener(on_caret, "object:text-caret-moved")
    subprocess.run(["xdotool", "type", "--delay", "50", key], timeout=10)
    context = GLib.MainContext.default()

    def caret_moved():
        while context.pending():
            context.iteration(False)
        return view.queryText().caretOffset >= 1 and 1 in carets

    moved = wait_for("the caret", caret_moved, 10)
    pyatspi.Registry.deregisterEventListener(on_caret, "object:text-caret-moved")
    check(view.queryText().caretOffset == 1, f"typing « {key} » moves the caret to 1",
          f"caret {view.queryText().caretOffset}")
    check(bool(moved), "a caret-moved event tells it", f"events {carets}")

    # 5. Every focusable control of every page has a name (Ctrl+1 … Ctrl+7).
    nameless = []
    focusable = 0
    # Each walk of the tree is a few hundred calls over the bus: a loaded
    # machine makes it slow, so each page costs as few walks as can be.
    before = looks(on_show())
    for number, title in enumerate(SIDEBAR, 1):
        subprocess.run(["xdotool", "key", f"ctrl+{number}"], timeout=10)
        # The program switches pages within one turn of its event loop, and
        # answers the bus between turns: once a walk sees a change, the switch
        # is over, and the next walk sees the page whole.
        changed = wait_for(f"the page {title}", lambda: looks(on_show()) != before, 30)
        if not check(changed, f"Ctrl+{number} shows the page « {title} »"):
            continue
        shown = on_show()
        before = looks(shown)
        on_page = 0
        for o, role, name, state in shown:
            if state.contains(pyatspi.STATE_FOCUSABLE):
                on_page += 1
                if not (name or "").strip():
                    try:
                        parent = o.parent.name if o.parent is not None else "?"
                    except Exception:
                        parent = "?"
                    nameless.append(f"{title}: {role} in « {parent} »")
        log(f"        {title}: {on_page} focusable controls on show")
        focusable += on_page
    for item in nameless:
        log(f"        no name: {item}")
    check(not nameless, f"every focusable control has a name ({focusable} seen over the pages)")

    clavora.poll()
    check(clavora.returncode is None, "the program is still running")
    log(f"atspi_check: {len(failures)} failure(s)")
    return 1 if failures else 0


def terminated(signum, frame):
    # `timeout` ends the check with SIGTERM: end what it started first.
    raise SystemExit(128 + signum)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, terminated)
    sys.exit(main())
