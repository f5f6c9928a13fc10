#!/usr/bin/python3
"""The real program on a school machine, under Xvfb: a PostgreSQL 15 of its own
(tests/school/pg_server.sh) set up with the real clavora-admin, Clavora started
with CLAVORA_SERVER pointing at it, a learner who signs in and types a built-in
lesson with real X key events (xdotool, on the US layout, which has every
character of the lesson). The session must be on the server. Then the server
is stopped, the lesson is typed again, and the sidebar (read through the
accessibility bus, as a screen reader reads it) must say that one session
waits; the server is started again and the session must arrive, once.

Usage: scripts/school-lesson-x11.py [build-dir]   (default build/default)
Exit status 0 when all holds, 1 when something does not, 77 when a program it
needs is missing (CTest's skip). Every process it starts is ended by its id.
"""
import os
import shutil
import signal
import subprocess
import sys
import glob
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "default"))
CLAVORA = os.path.join(BUILD, "clavora")
ADMIN = os.path.join(BUILD, "clavora-admin")
PG_SERVER = os.path.join(ROOT, "tests", "school", "pg_server.sh")
LOGIN, PASSWORD, NAME = "eleve.x11", "cheval-vert-2024", "Élise Durand"
# The first lesson of the course offered first: the French one made for the
# keyboard in use (the US X layout here; it drills f, j and the space).
LESSON_GLOB = os.path.join("fr-*", "fr-*-01.txt")
KEY_DELAY_MS = os.environ.get("KEY_DELAY_MS", "30")
WAITING_LINE = "Serveur injoignable — 1 séance en attente"

started = []  # processes to end, last first


def log(text):
    print(text, flush=True)


def fail(text):
    log("school-lesson: FAIL: " + text)
    raise SystemExit(1)


def start(argv, **kw):
    proc = subprocess.Popen(argv, start_new_session=True, **kw)
    started.append(proc)
    return proc


def end_all():
    for proc in reversed(started):
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    deadline = time.time() + 10
    for proc in reversed(started):
        try:
            proc.wait(max(0.1, deadline - time.time()))
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(5)


def wait_for(what, fn, seconds=30.0, step=0.1):
    deadline = time.time() + seconds
    while True:
        try:
            value = fn()
        except Exception:  # still starting
            value = None
        if value:
            return value
        if time.time() > deadline:
            fail("waited %.0f s for %s" % (seconds, what))
        time.sleep(step)


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=120, **kw)


def skip_unless_present():
    missing = [t for t in ("Xvfb", "xdotool", "setxkbmap", "dbus-launch", "psql") if not shutil.which(t)]
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        missing.append("at-spi-bus-launcher")
    if not os.path.exists("/usr/lib/postgresql/15/bin/initdb"):
        missing.append("postgresql-15")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        missing.append("python3-pyatspi")
    if missing:
        log("school-lesson: SKIP: missing " + ", ".join(missing) + " (scripts/install-deps.sh installs them)")
        raise SystemExit(77)
    for exe in (CLAVORA, ADMIN):
        if not os.access(exe, os.X_OK):
            fail("no program at " + exe)


class Server:
    """The test PostgreSQL server, through pg_server.sh's state file."""

    def __init__(self, work):
        self.state = os.path.join(work, "pg.state")
        self.script("start")
        values = {}
        for line in open(self.state):
            key, _, value = line.strip().partition("=")
            values[key] = value.strip("'")
        self.superuser = "host=%s port=%s user=%s dbname=postgres" % (
            values["PG_SOCKET"], values["PG_PORT"], values["PG_SUPERUSER"])
        self.learner = "host=localhost port=%s dbname=postgres sslmode=verify-full sslrootcert=%s" % (
            values["PG_PORT"], values["PG_CA"])

    def script(self, command):
        r = run([PG_SERVER, command, self.state])
        if r.returncode != 0:
            fail("pg_server.sh %s: %s" % (command, r.stderr))

    def admin(self, *args):
        r = run([ADMIN, "--server", self.superuser] + list(args))
        if r.returncode != 0:
            fail("clavora-admin %s: %s" % (" ".join(args), r.stderr))

    def sessions(self):
        """(rows, distinct uuids) of the learner on the server."""
        r = run(["psql", "-XAt", self.superuser, "-c",
                 "SELECT count(*) || ' ' || count(DISTINCT uuid) FROM clavora.sessions WHERE login = '%s'" % LOGIN])
        if r.returncode != 0:
            fail("psql: " + r.stderr)
        rows, distinct = r.stdout.split()
        return int(rows), int(distinct)


def start_x(work):
    read_end, write_end = os.pipe()
    start(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
          pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            fail("Xvfb gave no display")
        number += chunk
    os.close(read_end)
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    wait_for("the X display", lambda: run(["xdotool", "getdisplaygeometry"]).returncode == 0)
    if run(["setxkbmap", "us"]).returncode != 0:
        fail("setxkbmap us")


def start_accessibility_bus():
    out = run(["dbus-launch", "--sh-syntax"])
    env = {}
    for line in out.stdout.splitlines():
        if "=" in line:
            key, value = line.split("=", 1)
            env[key] = value.rstrip(";").strip("'")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
    bus_pid = int(env["DBUS_SESSION_BUS_PID"])
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stdout=subprocess.DEVNULL,
          stderr=subprocess.DEVNULL)
    return bus_pid


def windows():
    r = run(["xdotool", "search", "--onlyvisible", "--name", "^Clavora$"])
    return [w for w in r.stdout.split() if w]


def xdo(*args):
    r = run(["xdotool"] + list(args))
    if r.returncode != 0:
        fail("xdotool %s: %s" % (" ".join(args), r.stderr))


def click(x, y):
    xdo("mousemove", str(x), str(y), "click", "1")
    time.sleep(0.4)  # the click's page or row is drawn before the next one


def lesson_text(home):
    pattern = os.path.join(home, ".local", "share", "Clavora", "lessons", LESSON_GLOB)
    # The course is written when the lessons page first lists it.
    path = wait_for("the first lesson of the course offered", lambda: sorted(glob.glob(pattern)), 30)[0]
    lines = open(path, encoding="utf-8").read().split("\n")
    while lines and lines[0].startswith("#"):
        lines.pop(0)
    return " ".join("\n".join(lines).split())


def main():
    skip_unless_present()
    work = tempfile.mkdtemp(prefix="clavora-school-x11.")
    bus_pid = None
    server = None
    try:
        server = Server(work)
        server.admin("init")
        server.admin("class", "add", "5B")
        roster = os.path.join(work, "roster.csv")
        with open(roster, "w", encoding="utf-8") as f:
            f.write("name,login,password\n%s,%s,%s\n" % (NAME, LOGIN, PASSWORD))
        server.admin("learners", "import", roster, "--class", "5B")

        start_x(work)
        bus_pid = start_accessibility_bus()
        import pyatspi  # once the session bus is known

        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(os.environ, HOME=home, CLAVORA_SERVER=server.learner, LANG="fr_FR.UTF-8", LANGUAGE="fr",
                   QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("LC_ALL", None)
        log_file = open(os.path.join(work, "clavora.log"), "w")
        clavora = start([CLAVORA], env=env, cwd=home, stdout=log_file, stderr=subprocess.STDOUT)

        # The sign-in window comes first: the login, Return, the password, Return.
        sign_in = wait_for("the sign-in window", windows)[0]
        xdo("windowfocus", "--sync", sign_in)
        xdo("type", "--delay", KEY_DELAY_MS, LOGIN)
        xdo("key", "Return")
        xdo("type", "--delay", KEY_DELAY_MS, PASSWORD)
        xdo("key", "Return")
        main_window = wait_for("the main window", lambda: [w for w in windows() if w != sign_in], 60)[0]
        log("signed in as %s" % LOGIN)
        xdo("windowmove", main_window, "0", "0", "windowsize", main_window, "1366", "768")
        xdo("windowfocus", "--sync", main_window)

        def app():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.name == "Clavora":
                    return a
            return None

        def find(pred, node=None, depth=0):
            node = node or app()
            if node is None or depth > 40:
                return None
            try:
                if pred(node):
                    return node
                count = node.childCount
            except Exception:
                return None
            for i in range(count):
                try:
                    hit = find(pred, node.getChildAtIndex(i), depth + 1)
                except Exception:
                    hit = None
                if hit is not None:
                    return hit
            return None

        def showing(node):
            return node.getState().contains(pyatspi.STATE_SHOWING)

        def server_line():
            label = find(lambda n: n.name.startswith("Serveur injoignable") and showing(n))
            return label.name if label is not None else ""

        wait_for("the program on the accessibility bus", app, 40)

        def type_lesson():
            # Sidebar "Leçons", the first lesson's row, its start button, the text.
            click(90, 207)
            text = lesson_text(home)
            click(350, 160)
            click(380, 699)
            click(900, 260)
            if os.environ.get("KEEP_WORK"):
                subprocess.run(["import", "-window", "root", os.path.join(work, "before-typing.png")])
            # Only an attempt of more than 2 s is stored: a short lesson is typed slower
            # (xdotool often types faster than its delay asks).
            delay = max(int(KEY_DELAY_MS), 6000 // max(1, len(text)) + 1)
            xdo("type", "--delay", str(delay), text)
            # A clean text brings the congratulation overlay: a key closes it.
            close = wait_for("the congratulation overlay",
                             lambda: find(lambda n: n.name == "✕" and showing(n)), 20)
            if os.environ.get("KEEP_WORK"):
                subprocess.run(["import", "-window", "root", os.path.join(work, "typed.png")])
            xdo("key", "Escape")
            wait_for("the overlay to close", lambda: not showing(close) if close else True, 20)

        type_lesson()
        wait_for("the session on the server", lambda: server.sessions() == (1, 1), 60)
        log("first lesson: on the server")
        if server_line():
            fail("the sidebar speaks of the server while nothing waits: " + server_line())

        server.script("halt")
        type_lesson()
        said = wait_for("the sidebar to say the session waits", lambda: server_line() == WAITING_LINE, 60)
        log("server stopped, the sidebar says: " + WAITING_LINE)

        server.script("resume")
        wait_for("the session to arrive", lambda: server.sessions() == (2, 2), 90)
        wait_for("the sidebar line to go", lambda: server_line() == "", 30)
        # Once: nothing more arrives while the sender looks again.
        if server.sessions() != (2, 2):
            fail("the server holds %s sessions" % (server.sessions(),))
        log("server back: the session arrived once; the sidebar line is gone")
        if clavora.poll() is not None:
            fail("Clavora ended by itself")
        return 0 if said else 1
    except SystemExit as e:
        log_path = os.path.join(work, "clavora.log")
        if e.code not in (0, 77) and os.path.exists(log_path):
            log(open(log_path).read())
        raise
    finally:
        end_all()
        if bus_pid:
            try:
                os.kill(bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if server is not None:
            subprocess.run([PG_SERVER, "stop", server.state], capture_output=True, timeout=120)
        if not os.environ.get("KEEP_WORK"):
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
