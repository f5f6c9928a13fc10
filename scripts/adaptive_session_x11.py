#!/usr/bin/env python3
"""Types an adaptive session into the real program as a learner who hits a
wrong key now and then: run by scripts/adaptive-session-x11.sh inside an Xvfb
display with the French X layout.

Each text is read from the screen through the accessibility bus (the exercise
text the program shows), typed with real X key events from xdotool (composed
letters through their dead key, as a learner types them) with about ERROR_RATE
of the letters replaced by another letter of the text, and the next text asked
for with Enter (a clean text brings the congratulation overlay, which the
first key closes: Enter is pressed again until the next text is there). At the
end the course stored in the progress database and the focus line on screen
are compared with the start. Exit status 0 when the learner moved forward: a
letter unlocked, or the first focus key learnt."""

import os
import random
import signal
import sqlite3
import subprocess
import sys
import time
import unicodedata

CLAVORA = sys.argv[1]
TEXTS = int(sys.argv[2]) if len(sys.argv) > 2 else 20
ERROR_RATE = float(os.environ.get("ERROR_RATE", "0.04"))
KEY_DELAY_MS = int(os.environ.get("KEY_DELAY_MS", "90"))
SHOT = os.environ.get("SHOT", "/tmp/clavora-adaptive-session.png")
rng = random.Random(int(os.environ.get("SEED", "4")))
started = []

DEAD = {"\u0302": "dead_circumflex", "\u0308": "dead_diaeresis", "\u0300": "dead_grave", "\u0301": "dead_acute"}


def log(text):
    print(text, flush=True)


def start(argv, env=None, **kw):
    proc = subprocess.Popen(argv, env=env, start_new_session=True, **kw)
    started.append(proc)
    return proc


def end_all(bus_pid):
    for proc in reversed(started):
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    for proc in started:
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
    if bus_pid:
        try:
            os.kill(bus_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def wait_for(fn, seconds=20.0, step=0.1):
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
    out = subprocess.run(["dbus-launch", "--sh-syntax"], capture_output=True, text=True, timeout=15, check=True)
    env = {}
    for line in out.stdout.splitlines():
        if "=" in line:
            key, value = line.split("=", 1)
            env[key] = value.rstrip(";").strip("'")
    return env["DBUS_SESSION_BUS_ADDRESS"], int(env["DBUS_SESSION_BUS_PID"])


def walk(node, depth=0, out=None):
    if out is None:
        out = []
    if node is None or len(out) >= 4000 or depth > 40:
        return out
    out.append(node)
    try:
        count = node.childCount
    except Exception:
        return out
    for i in range(count):
        try:
            walk(node.getChildAtIndex(i), depth + 1, out)
        except Exception:
            continue
    return out


def key_names():
    """The keysym names of the current X layout, by the character they type."""
    from Xlib import XK, display
    d = display.Display()
    first = d.display.info.min_keycode
    count = d.display.info.max_keycode - first + 1
    present = {s for row in d.get_keyboard_mapping(first, count) for s in row if s}
    names = {getattr(XK, n): n[3:] for n in dir(XK) if n.startswith("XK_")}
    return present, names


def keys_for(ch, present, names):
    """The xdotool keys typing `ch`: its own key, or a dead key then the letter."""
    if ch == " ":
        return ["space"]
    ks = ord(ch) if ord(ch) < 0x100 else 0x1000000 + ord(ch)
    if ks in present:
        return [names.get(ks, "0x%x" % ks)]
    base, *marks = unicodedata.normalize("NFD", ch)
    if len(marks) == 1 and marks[0] in DEAD:
        return [DEAD[marks[0]]] + keys_for(base, present, names)
    raise SystemExit("not typeable on this layout: %r" % ch)


def main():
    bus_address, bus_pid = session_bus()
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus_address
    try:
        return run()
    finally:
        end_all(bus_pid)


def run():
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stdout=subprocess.DEVNULL,
          stderr=subprocess.DEVNULL)
    import pyatspi  # after the session bus is known

    subprocess.run(["setxkbmap", "fr"], check=True, timeout=10)
    env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               LANG="fr_FR.UTF-8", LANGUAGE="fr")
    env.pop("LC_ALL", None)
    log_file = open(os.path.join(os.environ["HOME"], "clavora.log"), "w")
    start([CLAVORA], env=env, cwd=os.environ["HOME"], stdout=log_file, stderr=subprocess.STDOUT)

    def find_app():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "Clavora":
                return a
        return None

    app = wait_for(find_app, 40)
    if app is None:
        log("adaptive-session: Clavora is not on the accessibility bus")
        log(open(log_file.name).read())
        return 1
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Clavora$", "windowsize", "%@",
                    "1366", "768", "windowfocus", "--sync"], timeout=20, capture_output=True)
    time.sleep(1.0)
    subprocess.run(["xdotool", "key", "ctrl+4"], timeout=10)  # the adaptive page

    def showing(o):
        return o.getState().contains(pyatspi.STATE_SHOWING)

    def exercise():
        for o in walk(app):
            if o.name == "Texte de l'exercice" and showing(o) and o.queryText().characterCount > 0:
                return o
        return None

    def label(start_text, containing):
        for o in walk(app):
            if o.getRole() == pyatspi.ROLE_LABEL and showing(o) and o.name.startswith(start_text) \
                    and containing in o.name:
                return o.name
        return None

    view = wait_for(exercise, 20)
    if view is None:
        log("adaptive-session: no exercise text on the adaptive page")
        return 1

    def text_now():
        return view.queryText().getText(0, -1)

    focus_before = wait_for(lambda: label("« ", "Textes avant"), 10) or ""
    first_focus = focus_before[2] if len(focus_before) > 2 else ""
    log(f"on screen at the start: {focus_before}")
    present, names = key_names()
    # The text takes the keys once clicked.
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Clavora$", "windowfocus", "--sync"],
                   timeout=10, capture_output=True)

    wrong_total = 0
    typed_total = 0
    for n in range(1, TEXTS + 1):
        text = wait_for(text_now, 10)
        letters = sorted({c for c in text if c != " " and len(keys_for(c, present, names)) == 1})
        keys = []
        wrong = 0
        for c in text:
            if c != " " and len(letters) > 1 and rng.random() < ERROR_RATE:
                c = rng.choice([x for x in letters if x != c])
                wrong += 1
            keys += keys_for(c, present, names)
        subprocess.run(["xdotool", "key", "--delay", str(KEY_DELAY_MS)] + keys, timeout=600, check=True)
        wrong_total += wrong
        typed_total += len(text)
        # The result panel comes at the last key; Enter brings the next text
        # (once more when the congratulation overlay took the first Enter).
        for _ in range(8):
            subprocess.run(["xdotool", "key", "Return"], timeout=10)
            if wait_for(lambda: text_now() != text, 2.0):
                break
        else:
            log(f"adaptive-session: no new text after text {n}")
            return 1
        line = label("« ", "") or ""
        log(f"text {n:2}: {len(text)} characters, {wrong} wrong keys; on screen: {line}")

    subprocess.run(["import", "-window", "root", SHOT], timeout=30)
    log(f"screenshot: {SHOT}")
    unlock = label("🔓", "") or ""
    log(f"on screen at the end: {label('« ', '')}  {unlock}")
    log(f"wrong keys: {wrong_total} of {typed_total} ({100.0 * wrong_total / max(1, typed_total):.1f} %)")

    db = sqlite3.connect(os.path.join(os.environ["HOME"], ".local/share/Clavora/data/progress.db"))
    sessions = db.execute("SELECT COUNT(*), SUM(errors), AVG(cpm) FROM sessions "
                          "WHERE lesson_name = 'Entraînement adaptatif'").fetchone()
    log(f"stored: {sessions[0]} sessions, {sessions[1]} errors, {sessions[2]:.0f} CPM on average")
    letters = db.execute("SELECT letters FROM adaptive_courses WHERE language = 'fr'").fetchone()[0]
    log(f"stored course: letters « {letters} »")
    row = db.execute("SELECT presses, errors, timed, sum_ms, best_ms FROM adaptive_course_keys "
                     "WHERE language = 'fr' AND ch = ?", (first_focus,)).fetchone()
    if row:
        presses, errors, timed, sum_ms, best_ms = row
        log(f"first focus « {first_focus} »: {60000 * timed / sum_ms:.0f} CPM smoothed, "
            f"best {60000 / best_ms if best_ms else 0:.0f} CPM, accuracy {100 * (1 - errors / presses):.1f} %")
    if sessions[0] != TEXTS:
        log(f"adaptive-session: {sessions[0]} sessions stored, {TEXTS} typed")
        return 1
    if len(letters) > 6 or (row and row[4] > 0):
        log(f"adaptive-session: the learner moved forward ({len(letters)} letters)")
        return 0
    log("adaptive-session: no letter unlocked and the first focus key not learnt")
    return 1


if __name__ == "__main__":
    sys.exit(main())
