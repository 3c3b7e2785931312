#!/usr/bin/env python3
"""Start-up, list, picture-cache, video, download, decode, large-course and idle-CPU figures of velmora,
as one table.

Runs everything under its own Xvfb: each start-up figure is the median of several runs (after one
warm-up run that is not counted), measured beside a minimal Qt Widgets program in the same run.
bench/run.sh builds what is missing and calls this script; the figures are not a CI check.
"""

import argparse
import contextlib
import ctypes
import json
import os
import pathlib
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
GENERATOR = ROOT / "tools" / "fake_data" / "generate_catalogue.py"
DETAILS_GENERATOR = ROOT / "tools" / "fake_data" / "generate_course_details.py"
CLOSE_SCRIPT = ROOT / "tests" / "host" / "x11_close.py"

# Targets the figures are held against.
# Against the minimal window with shared OpenGL contexts: the floor of any Qt program that embeds
# the web engine (the web-view plug-in asks for them when it loads).
FIRST_FRAME_FACTOR = 1.3
VIDEO_FIRST_FRAME_FACTOR = 1.5
VIDEO_DRIFT_MS = 80
VIDEO_DRIFT_SECONDS = 30
PEAK_MEMORY_MB = 150
LIST_FACTOR = 2.0
LIST_SIZES = (30, 5000)
# Downloads: the client's throughput and unpacking speed against curl and unzip in the same run.
DOWNLOAD_MB = 200
DOWNLOAD_SMALL_MB = 20
DOWNLOAD_FACTOR = 0.9
# Peak memory may grow by this much from a small file to a large one ("flat").
DOWNLOAD_MEMORY_SLACK_MB = 16
ARCHIVE_MB = 200
ARCHIVE_FILES = 2000
# Decoding a course-details answer of this size: parse and model against parse alone, and the
# memory the whole decode adds against the answer's size.
DECODE_MB = 5
DECODE_COURSE = 9001
DECODE_FACTOR = 1.5
DECODE_MEMORY_FACTOR = 4.0
# A large course: the seeded 5-lesson course grown to 60 chapters of 10 lessons and 25 reviews, served
# in place of another course; opening it and switching its tabs may take this much longer.
SMALL_COURSE = 1
LARGE_COURSE = 2
LARGE_CHAPTERS = 60
LESSONS_PER_CHAPTER = 10
LARGE_REVIEWS = 25
COURSE_FACTOR = 1.5

# Idle CPU: what a main screen costs once it is still, as a share of one core, measured over
# IDLE_WINDOW seconds after IDLE_SETTLE seconds in which its loads, pictures and animations end.
IDLE_CPU_PERCENT = 2.0
IDLE_SETTLE = 2.0
IDLE_WINDOW = 5.0
# The seeded student, enrolled in course 1, whose first chapter opens with a video lesson; quiz 21
# is a whole quiz of 10 minutes (tests/fake_backend).
STUDENT = ("student@marvessa.test", "student123")
ENROLLED_COURSE = 1
FIRST_CHAPTER = "Getting started"
VIDEO_LESSON = "Welcome to the course"
QUIZ = 21

# Object names the screens set (docs/ARCHITECTURE.md, "Automation names").
SHELL = "mainNavigationPage"
HOME_CARD = "courseCard"
SEE_ALL = "seeAllFeatured"
ALL_COURSES = "allCourseView"
ALL_COURSES_SCROLL = "allCourseScroll"
POPULAR_ROW = "popularCourseRow"
# A card row of the all-courses grid is this tall, plus the grid's spacing.
CARD_ROW_HEIGHT = 220

# Libraries that start-up must not map: they load with the first web view, player, PDF lesson or
# archive unpacked.
LAZY_LIBRARIES = ("libQt6WebEngineCore", "libQt6Multimedia", "libQt6Pdf", "libzip.so")

SCREEN_TIMEOUT = 20.0
# Opening the all-courses view may take minutes when it builds a card per course.
OPEN_TIMEOUT = 300.0
SLOW_OPEN = 10.0


def _die_with_parent():
    # A measured program never outlives the driver, however the driver ends.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class Process:
    """A child whose output lines are kept with the time each arrived, relative to its start."""

    def __init__(self, argv, env=None, cwd=None, log=None):
        self.argv = argv
        self.log = log
        self.lines = []
        self._changed = threading.Condition()
        self.started = time.monotonic()
        self.popen = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      preexec_fn=_die_with_parent)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    @property
    def pid(self):
        return self.popen.pid

    def _read(self):
        for raw in self.popen.stdout:
            stamp = time.monotonic() - self.started
            with self._changed:
                self.lines.append((stamp, raw.decode("utf-8", "replace").rstrip("\n")))
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    def wait_for(self, pattern, timeout=SCREEN_TIMEOUT):
        """Seconds from the start to the first line matching pattern, and the match."""
        expression = re.compile(pattern)
        deadline = time.monotonic() + timeout
        seen = 0
        with self._changed:
            while True:
                for stamp, line in self.lines[seen:]:
                    match = expression.search(line)
                    if match:
                        return stamp, match
                seen = len(self.lines)
                left = deadline - time.monotonic()
                if left <= 0 or (self.popen.poll() is not None and not self._reader.is_alive()):
                    raise BenchError(f"{pathlib.Path(self.argv[0]).name}: no line matching {pattern!r}")
                self._changed.wait(left)

    def stop(self):
        if self.popen.poll() is None:
            self.popen.terminate()
            try:
                self.popen.wait(5)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait(5)
        self._reader.join(5)
        if self.log:
            self.log.write_text("\n".join(f"{stamp * 1000:9.1f} ms  {line}" for stamp, line in self.lines) + "\n")


class BenchError(RuntimeError):
    pass


def ms(seconds):
    return f"{seconds * 1000:.0f} ms"


def status_kb(pid, field):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise BenchError(f"no {field} for process {pid}")


def peak_memory_mb(pid):
    return status_kb(pid, "VmHWM") / 1024


def cpu_seconds(pid):
    """User and system time of the whole process so far, threads that ended included."""
    stat = pathlib.Path(f"/proc/{pid}/stat").read_text()
    fields = stat[stat.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def mapped_libraries(pid, names):
    maps = pathlib.Path(f"/proc/{pid}/maps").read_text()
    return [name for name in names if name in maps]


class Automation:
    """The program's automation socket: one JSON object per line each way."""

    def __init__(self, path, timeout=SCREEN_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.socket.connect(str(path))
                break
            except OSError:
                self.socket.close()
                if time.monotonic() > deadline:
                    raise BenchError("the automation socket never answered")
                time.sleep(0.02)
        self.buffer = b""

    def call(self, **request):
        self.socket.sendall(json.dumps(request).encode() + b"\n")
        while b"\n" not in self.buffer:
            chunk = self.socket.recv(65536)
            if not chunk:
                raise BenchError("the program closed its automation socket")
            self.buffer += chunk
        line, _, self.buffer = self.buffer.partition(b"\n")
        return json.loads(line)

    def wait(self, name, timeout=SCREEN_TIMEOUT):
        answer = self.call(cmd="wait", name=name, timeout=int(timeout * 1000))
        if not answer.get("ok"):
            raise BenchError(answer.get("error", f"{name} not shown"))

    def find(self, name):
        return self.call(cmd="find", name=name)

    def shown_at(self, name, timeout=SCREEN_TIMEOUT, interval=0.01):
        """The moment a widget of that name is first seen visible; polled more finely than "wait"."""
        deadline = time.monotonic() + timeout
        while not self.find(name).get("visible"):
            if time.monotonic() > deadline:
                raise BenchError(f"{name} not shown after {timeout:.0f} s")
            time.sleep(interval)
        return time.monotonic()

    def wait_hidden(self, name, timeout=SCREEN_TIMEOUT):
        deadline = time.monotonic() + timeout
        while self.find(name).get("visible"):
            if time.monotonic() > deadline:
                raise BenchError(f"{name} still shown after {timeout:.0f} s")
            time.sleep(0.01)

    def property(self, name, what):
        answer = self.call(cmd="property", name=name, property=what)
        if not answer.get("ok"):
            raise BenchError(answer.get("error", f"{name} has no {what}"))
        return answer["value"]

    def visible_count(self, name):
        found = self.find(name)
        return found.get("count", 0) if found.get("visible") else 0

    def close(self):
        self.socket.close()


class Backend:
    def __init__(self, binary, data, work, log):
        self.settings = work / "settings.json"
        argv = [str(binary), "--port", "0", "--write-settings", str(self.settings)]
        if data:
            argv += ["--data", str(data)]
        self.process = Process(argv, log=log)
        _, match = self.process.wait_for(r"fake-backend listening on (\S+)")
        self.root = match.group(1)

    def requests(self):
        with urllib.request.urlopen(self.root + "/__control/requests", timeout=10) as reply:
            return json.load(reply)

    def picture_requests(self, since=0):
        return [r for r in self.requests()[since:] if r["path"].startswith("/uploads/")]

    def stop(self):
        self.process.stop()


class Bench:
    def __init__(self, arguments, work):
        self.bin_dir = arguments.bin_dir.resolve()
        self.minimal = arguments.minimal.resolve()
        self.runs = arguments.runs
        self.work = work
        self.artifacts = arguments.artifacts.resolve()
        self.artifacts.mkdir(parents=True, exist_ok=True)
        for old in [*self.artifacts.glob("*.txt"), *self.artifacts.glob("*.png")]:
            old.unlink()
        self.display = None
        self.xvfb = None
        self.rows = []
        self.notes = []
        # What else the machine was doing: the figures are only as steady as the load.
        self.load_before = os.getloadavg()
        self.starts = 0

    # ---- environment ---------------------------------------------------------------------------

    def start_display(self):
        self.xvfb = Process(["Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24", "-dpi", "96",
                             "-nolisten", "tcp", "-noreset"])
        _, match = self.xvfb.wait_for(r"^(\d+)\s*$", 10)
        self.display = ":" + match.group(1)

    def fresh_home(self):
        return pathlib.Path(tempfile.mkdtemp(prefix="home-", dir=self.work))

    def environment(self, home, settings=None):
        env = dict(os.environ)
        for folder in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            path = home / folder.lower()
            path.mkdir(mode=0o700, exist_ok=True)
            env[folder] = str(path)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)  # never the developer's own credential store
        env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb", QTWEBENGINE_DISABLE_SANDBOX="1",
                   VELMORA_ENGINE_TRACE="1")
        if settings:
            env["VELMORA_SETTINGS"] = str(settings)
            env["VELMORA_AUTOMATION"] = str(home / "automation.sock")
        return env

    @contextlib.contextmanager
    def velmora(self, home, backend):
        self.starts += 1
        env = self.environment(home, backend.settings)
        program = Process([str(self.bin_dir / "velmora")], env=env, cwd=home,
                          log=self.artifacts / f"velmora-{self.starts:02d}.txt")
        automation = None
        try:
            automation = Automation(env["VELMORA_AUTOMATION"])
            yield program, automation
        finally:
            if automation:
                automation.close()
            program.stop()

    def close_window(self, program):
        """Closes the window as a window manager would, so the program ends on its own."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^velmora$"],
                               env=dict(os.environ, DISPLAY=self.display), capture_output=True, text=True)
        window = found.stdout.split()
        if window:
            subprocess.run([sys.executable, str(CLOSE_SCRIPT), window[0]],
                           env=dict(os.environ, DISPLAY=self.display), check=False)
        try:
            program.popen.wait(10)
        except subprocess.TimeoutExpired:
            self.notes.append("velmora did not end after its window was closed; it was stopped")

    def backend(self, data, name):
        folder = self.work / f"backend-{name}"
        folder.mkdir()
        return Backend(self.bin_dir / "fake-backend", data, folder, self.artifacts / f"backend-{name}.txt")

    def catalogue(self, count):
        folder = self.work / f"catalogue-{count}"
        subprocess.run([sys.executable, str(GENERATOR), "--count", str(count), "--out", str(folder)], check=True)
        return folder

    def row(self, what, figure, target="", met=None):
        verdict = "" if met is None else ("yes" if met else "NO")
        self.rows.append((what, figure, target, verdict))

    # ---- measurements --------------------------------------------------------------------------

    def minimal_run(self, *arguments):
        home = self.fresh_home()
        program = Process([str(self.minimal), *arguments], env=self.environment(home))
        try:
            shown, _ = program.wait_for(r"^minimal: window shown")
            frame, _ = program.wait_for(r"^minimal: first frame")
            return {"shown": shown, "frame": frame, "memory": peak_memory_mb(program.pid)}
        finally:
            program.stop()

    def velmora_start_run(self, backend):
        with self.velmora(self.fresh_home(), backend) as (program, automation):
            figures = {}
            figures["loading"], _ = program.wait_for(r"^engine: loading ")
            figures["entry"], _ = program.wait_for(r"^engine: entry arguments")
            figures["frame"], _ = program.wait_for(r"^engine: frame drawn")
            figures["shown"], _ = program.wait_for(r"^host: window shown")
            figures["on screen"], _ = program.wait_for(r"^engine: frame shown")
            figures["shell"] = automation.shown_at(SHELL) - program.started
            figures["home"] = automation.shown_at(HOME_CARD) - program.started
            figures["memory"] = peak_memory_mb(program.pid)
            figures["lazy"] = mapped_libraries(program.pid, LAZY_LIBRARIES)
            return figures

    def startup(self):
        backend = self.backend(None, "startup")
        try:
            minimal, minimal_gl, velmora = [], [], []
            for run in range(self.runs + 1):
                m = self.minimal_run()
                g = self.minimal_run("--share-opengl-contexts")
                v = self.velmora_start_run(backend)
                if run:  # the first round only warms the disk caches
                    minimal.append(m)
                    minimal_gl.append(g)
                    velmora.append(v)
        finally:
            backend.stop()

        def median(runs, key):
            return statistics.median(r[key] for r in runs)

        reference = median(minimal_gl, "frame")
        on_screen = median(velmora, "on screen")
        self.row("Minimal Qt program: first frame", ms(median(minimal, "frame")))
        self.row("Minimal Qt program: window shown", ms(median(minimal, "shown")))
        self.row("Minimal Qt program: peak memory", f"{median(minimal, 'memory'):.0f} MB")
        self.row("Minimal Qt program with shared OpenGL contexts: first frame", ms(median(minimal_gl, "frame")))
        self.row("Minimal Qt program with shared OpenGL contexts: peak memory",
                 f"{median(minimal_gl, 'memory'):.0f} MB")
        self.row("velmora: first frame drawn (splash, off screen)", ms(median(velmora, "frame")))
        # Both first frames are taken at the same moment: once their first paint on screen returned.
        self.row("velmora: first frame on screen, against the minimal program with shared OpenGL contexts",
                 f"{ms(on_screen)} ({on_screen / reference:.2f}x)",
                 f"<= {FIRST_FRAME_FACTOR}x = {ms(reference * FIRST_FRAME_FACTOR)}",
                 on_screen <= reference * FIRST_FRAME_FACTOR)
        # Where velmora's time to its first frame goes, from its trace lines.
        loading, entry, frame, shown = (median(velmora, key) for key in ("loading", "entry", "frame", "shown"))
        self.row("velmora: start to the engine's start (Qt with shared OpenGL contexts, plug-in libraries, "
                 "window)", ms(loading))
        # data/app.so loads on a thread of its own while Qt starts; what is left is the wait for it.
        self.row("velmora: data/app.so loaded beside Qt's start: time still waited for it", ms(entry - loading))
        self.row("velmora: application entry to first frame (start-up sequence, splash)", ms(frame - entry))
        self.row("velmora: first frame to window shown", ms(shown - frame))
        self.row("velmora: window shown to its first frame on screen", ms(on_screen - shown))
        self.row("velmora: shell shown (after the 3 s splash)", ms(median(velmora, "shell")))
        self.row("velmora: home page cards shown", ms(median(velmora, "home")))
        memory = max(r["memory"] for r in velmora)
        self.row("velmora: peak memory at the home page (largest run)", f"{memory:.0f} MB",
                 f"<= {PEAK_MEMORY_MB} MB", memory <= PEAK_MEMORY_MB)
        lazy = sorted({name for r in velmora for name in r["lazy"]})
        self.row("velmora: web engine, media, Qt PDF or libzip mapped at the home page", ", ".join(lazy) or "none",
                 "none", not lazy)

    def list_run(self, backend):
        with self.velmora(self.fresh_home(), backend) as (program, automation):
            figures = {}
            shell = automation.shown_at(SHELL)
            # The home page starts its loads when the shell replaces the splash.
            figures["home"] = automation.shown_at(HOME_CARD) - shell
            figures["home cards"] = automation.visible_count(HOME_CARD) + automation.visible_count(POPULAR_ROW)
            # The view shows the list the home page loads at start; it must be in before the tap.
            figures["loaded"], _ = program.wait_for(r"GET /api/get-all-courses 200")
            time.sleep(1.0)  # decoded and stored
            # A grab renders the window as a frame would: the time of one on the unchanged home page
            # is taken off the tap-and-grab below. Uncompressed: a PNG's writing time follows the
            # screen's content, tens of milliseconds.
            picture = str(self.work / "grab.bmp")
            started = time.monotonic()
            automation.call(cmd="grab", path=picture)
            grab = time.monotonic() - started
            if not automation.find(SEE_ALL).get("visible"):
                return None
            mark = len(backend.requests())
            started = time.monotonic()
            automation.call(cmd="click", name=SEE_ALL)
            automation.wait(ALL_COURSES, timeout=OPEN_TIMEOUT)
            automation.call(cmd="grab", path=picture)
            figures["open"] = max(0.0, time.monotonic() - started - grab)
            figures["cards"] = automation.visible_count(HOME_CARD)
            time.sleep(1.0)
            figures["pictures"] = len(backend.picture_requests(mark))
            scroll = automation.find(ALL_COURSES_SCROLL).get("geometry", [0, 0, 0, 0])
            figures["on screen"] = 2 * (scroll[3] // CARD_ROW_HEIGHT + 1)
            figures["memory"] = peak_memory_mb(program.pid)
            automation.call(cmd="grab", path=str(self.artifacts / f"all-courses-{self.starts:02d}.png"))
            return figures

    def lists(self):
        results = {}
        for count in LIST_SIZES:
            backend = self.backend(self.catalogue(count), f"list-{count}")
            try:
                warm_up = self.list_run(backend)
                if warm_up is None:
                    self.notes.append("the home page has no \"See All\" link yet: the all-courses view was not opened")
                    return
                # A view that takes many seconds to open is measured once: the warm-up changes nothing there.
                if warm_up["open"] > SLOW_OPEN:
                    runs = [warm_up]
                    self.notes.append(f"all courses with {count} courses: one run only, it took "
                                      f"{warm_up['open']:.0f} s to open")
                else:
                    runs = [self.list_run(backend) for _ in range(self.runs)]
            finally:
                backend.stop()
            results[count] = {key: statistics.median(r[key] for r in runs) for key in runs[0]}

        small, large = (results[c] for c in LIST_SIZES)
        for count in LIST_SIZES:
            r = results[count]
            self.row(f"Home page, {count} courses: shell shown to first cards", ms(r["home"]))
            self.row(f"Home page, {count} courses: card widgets", f"{r['home cards']:.0f}")
            self.row(f"Home page, {count} courses: all-courses list received after start", ms(r["loaded"]))
        self.row(f"Home page, {LIST_SIZES[1]} vs {LIST_SIZES[0]} courses", f"{large['home'] / small['home']:.2f} x",
                 f"<= {LIST_FACTOR} x", large["home"] <= small["home"] * LIST_FACTOR)
        for count in LIST_SIZES:
            r = results[count]
            self.row(f"All courses, {count} courses: open to first cards drawn", ms(r["open"]))
            visible_only = r["cards"] <= r["on screen"] * 2
            self.row(f"All courses, {count} courses: card widgets created",
                     f"{r['cards']:.0f} (about {r['on screen']:.0f} fit the window)",
                     *(("only what is visible", visible_only) if count == LIST_SIZES[-1] else ()))
            self.row(f"All courses, {count} courses: picture requests on opening", f"{r['pictures']:.0f}")
            self.row(f"All courses, {count} courses: peak memory", f"{r['memory']:.0f} MB")
        self.row(f"All courses, {LIST_SIZES[1]} vs {LIST_SIZES[0]} courses", f"{large['open'] / small['open']:.2f} x",
                 f"<= {LIST_FACTOR} x", large["open"] <= small["open"] * LIST_FACTOR)

    def wait_for_pictures(self, backend, since, quiet=1.5, timeout=SCREEN_TIMEOUT):
        """Picture requests since the mark, once none has arrived for quiet seconds."""
        deadline = time.monotonic() + timeout
        count, changed = -1, time.monotonic()
        while time.monotonic() < deadline:
            now = len(backend.picture_requests(since))
            if now != count:
                count, changed = now, time.monotonic()
            elif time.monotonic() - changed >= quiet:
                break
            time.sleep(0.1)
        return count

    def pictures(self):
        backend = self.backend(None, "pictures")
        try:
            home = self.fresh_home()
            with self.velmora(home, backend) as (program, automation):
                automation.wait(HOME_CARD)
                first = self.wait_for_pictures(backend, 0)
                automation.close()
                self.close_window(program)
            mark = len(backend.requests())
            with self.velmora(home, backend) as (program, automation):
                automation.wait(HOME_CARD)
                time.sleep(3)  # every picture of the home page has had its chance
                second = self.wait_for_pictures(backend, mark)
                automation.call(cmd="grab", path=str(self.artifacts / "pictures-second-start.png"))
        finally:
            backend.stop()
        self.row("Pictures: requests on the first start (cold cache)", f"{first}")
        self.row("Pictures: requests on the second start (warm cache)", f"{second}", "0", second == 0)

    def downloads(self):
        tool = self.bin_dir / "downloads_bench"
        if not tool.exists():
            raise BenchError(f"{tool} is missing (build the downloads_bench target)")
        backend = self.backend(None, "downloads")
        folder = self.work / "downloads"
        folder.mkdir()
        try:
            def fetch(argv, target):
                if target.exists():
                    target.unlink()
                started = time.monotonic()
                done = subprocess.run(argv, capture_output=True, text=True, check=False)
                elapsed = time.monotonic() - started
                if done.returncode != 0:
                    raise BenchError(f"{argv[0]} failed: {done.stderr.strip() or done.stdout.strip()}")
                return elapsed, done.stdout

            # Both sides are timed from the request to the saved file, without starting the program.
            def client(size_mb, run):
                url = f"{backend.root}/uploads/files/bench-{size_mb}mb.bin"
                target = folder / f"client-{size_mb}-{run}.bin"
                _, output = fetch([str(tool), "download", url, str(target)], target)
                figures = json.loads(output.strip().splitlines()[-1])
                if figures["bytes"] != size_mb * 1024 * 1024:
                    raise BenchError(f"the client saved {figures['bytes']} bytes of {size_mb} MiB")
                target.unlink()
                return figures["seconds"], figures["peak_rss_kb"] / 1024

            def curl(size_mb, run):
                url = f"{backend.root}/uploads/files/bench-{size_mb}mb.bin"
                target = folder / f"curl-{size_mb}-{run}.bin"
                _, output = fetch(["curl", "-sS", "--fail", "-o", str(target), "-w", "%{time_total}", url], target)
                target.unlink()
                return float(output.strip())

            client(DOWNLOAD_SMALL_MB, "warm-up")
            curl(DOWNLOAD_SMALL_MB, "warm-up")
            ours, theirs, peaks, small_peaks = [], [], [], []
            for run in range(self.runs):
                elapsed, peak = client(DOWNLOAD_MB, run)
                ours.append(elapsed)
                peaks.append(peak)
                theirs.append(curl(DOWNLOAD_MB, run))
                small_peaks.append(client(DOWNLOAD_SMALL_MB, f"small-{run}")[1])
        finally:
            backend.stop()
        ours_mb_s = DOWNLOAD_MB / statistics.median(ours)
        curl_mb_s = DOWNLOAD_MB / statistics.median(theirs)
        ratio = ours_mb_s / curl_mb_s
        self.row(f"Download {DOWNLOAD_MB} MiB from the fake backend: client MB/s (median)", f"{ours_mb_s:.0f}")
        self.row(f"Download {DOWNLOAD_MB} MiB from the fake backend: curl MB/s (median)", f"{curl_mb_s:.0f}")
        self.row("Download: client / curl throughput", f"{ratio:.2f}x", f">= {DOWNLOAD_FACTOR}x",
                 ratio >= DOWNLOAD_FACTOR)
        # Medians, in processes of their own: a single peak moves by several MB with what else the
        # machine does.
        peak, small_peak = statistics.median(peaks), statistics.median(small_peaks)
        self.row(f"Download: peak memory {DOWNLOAD_SMALL_MB} MiB file / {DOWNLOAD_MB} MiB file (medians; "
                 f"largest {max(small_peaks):.0f} / {max(peaks):.0f})",
                 f"{small_peak:.0f} / {peak:.0f} MB", f"+{DOWNLOAD_MEMORY_SLACK_MB} MB at most",
                 peak <= small_peak + DOWNLOAD_MEMORY_SLACK_MB)

        archive = self.work / "bench-archive.zip"
        self.make_archive(archive)
        ours, theirs = [], []
        for run in range(self.runs + 1):
            target = self.work / f"unzip-client-{run}"
            started = time.monotonic()
            done = subprocess.run([str(tool), "unzip", str(archive), str(target)], capture_output=True, text=True)
            if done.returncode != 0:
                raise BenchError(f"unpacking failed: {done.stdout.strip()}")
            elapsed = time.monotonic() - started
            shutil.rmtree(target)
            target = self.work / f"unzip-tool-{run}"
            started = time.monotonic()
            subprocess.run(["unzip", "-q", "-o", str(archive), "-d", str(target)], check=True)
            other = time.monotonic() - started
            shutil.rmtree(target)
            if run:  # the first pair warms the page cache
                ours.append(elapsed)
                theirs.append(other)
        speed = statistics.median(theirs) / statistics.median(ours)
        self.row(f"Unpack a {ARCHIVE_MB} MiB archive of {ARCHIVE_FILES} files: client s (median)",
                 f"{statistics.median(ours):.2f}")
        self.row(f"Unpack a {ARCHIVE_MB} MiB archive of {ARCHIVE_FILES} files: unzip s (median)",
                 f"{statistics.median(theirs):.2f}")
        self.row("Unpack: client speed / unzip speed", f"{speed:.2f}x", f">= {DOWNLOAD_FACTOR}x",
                 speed >= DOWNLOAD_FACTOR)

    def make_archive(self, path):
        """ARCHIVE_MB of text-like files in nested folders, deflated as course archives are."""
        size = ARCHIVE_MB * 1024 * 1024 // ARCHIVE_FILES
        words = [f"lesson{i} " .encode() for i in range(997)]
        with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
            for n in range(ARCHIVE_FILES):
                seed = n * 7919
                parts, length = [], 0
                while length < size:
                    word = words[(seed + length) % len(words)]
                    parts.append(word)
                    length += len(word)
                    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
                archive.writestr(f"week-{n % 20:02d}/part-{n % 7}/file-{n:05d}.txt", b"".join(parts)[:size])

    def decode(self):
        """A course-details answer of DECODE_MB as the fake backend sends it: parsing alone against
        parsing and building the model, and the peak memory each adds, in fresh processes."""
        tool = self.bin_dir / "decode_bench"
        if not tool.exists():
            raise BenchError(f"{tool} is missing (build the decode_bench target)")
        data = self.work / "large-details"
        subprocess.run([sys.executable, str(DETAILS_GENERATOR), "--out", str(data), "--size-mb", str(DECODE_MB),
                        "--id", str(DECODE_COURSE)], check=True)
        backend = self.backend(data, "decode")
        answer = self.work / "course-details.json"
        # A seeded course's details, passed first in the memory runs: what any first pass pays once
        # (code pages, the heap's set-up) is not memory the answer's size adds.
        warm_up = self.work / "small-course-details.json"
        try:
            for course, path in ((DECODE_COURSE, answer), (SMALL_COURSE, warm_up)):
                with urllib.request.urlopen(f"{backend.root}/api/get-course-details/{course}", timeout=30) as reply:
                    path.write_bytes(reply.read())
        finally:
            backend.stop()
        size_mb = answer.stat().st_size / (1024 * 1024)

        def run(*arguments):
            done = subprocess.run([str(tool), *arguments], capture_output=True, text=True, timeout=300)
            if done.returncode != 0:
                raise BenchError(f"decode_bench {arguments[0]} failed: {done.stderr.strip() or done.stdout.strip()}")
            return json.loads(done.stdout.strip().splitlines()[-1])

        # Each pass takes well under a second: more of them than of the start-up runs.
        passes = max(11, 2 * self.runs + 1)
        times = run("time", str(answer), str(passes))
        parse_ms, decode_ms = statistics.median(times["parse_ms"]), statistics.median(times["decode_ms"])
        peaks = {what: statistics.median(run("memory", what, str(answer), str(warm_up))["peak_added_kb"] / 1024
                                         for _ in range(3))
                 for what in ("parse", "decode")}
        ratio = decode_ms / parse_ms
        self.row(f"Decode a {size_mb:.1f} MB course-details answer: parse alone / parse and model",
                 f"{parse_ms:.0f} ms / {decode_ms:.0f} ms")
        self.row("Decode: parse and model / parse alone", f"{ratio:.2f}x", f"<= {DECODE_FACTOR}x",
                 ratio <= DECODE_FACTOR)
        self.row("Decode: peak memory added, parse alone / parse and model",
                 f"{peaks['parse']:.0f} / {peaks['decode']:.0f} MB ({peaks['decode'] / size_mb:.1f}x the answer)",
                 f"<= {DECODE_MEMORY_FACTOR:.0f}x the answer", peaks["decode"] <= DECODE_MEMORY_FACTOR * size_mb)

    # ---- report --------------------------------------------------------------------------------

    def video(self):
        """Video lessons: open to first frame through the media plug-in against a bare QMediaPlayer on
        the same file, and the drift of the separately attached audio over 30 s of playback."""
        folder = self.work / "video"
        folder.mkdir()
        seconds = VIDEO_DRIFT_SECONDS + 5
        picture, sound = folder / "video-360.mp4", folder / "audio.m4a"
        ffmpeg = ["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi"]
        subprocess.run(ffmpeg + ["-i", f"testsrc=size=640x360:rate=25:duration={seconds}", "-an", "-c:v",
                                 "libx264", "-preset", "ultrafast", "-crf", "35", "-g", "25", "-pix_fmt",
                                 "yuv420p", "-movflags", "+faststart", str(picture)], check=True)
        subprocess.run(ffmpeg + ["-i", f"sine=frequency=440:sample_rate=44100:duration={seconds}", "-vn", "-c:a",
                                 "aac", "-b:a", "128k", "-movflags", "+faststart", str(sound)], check=True)
        env = self.environment(self.fresh_home())
        done = subprocess.run([str(self.bin_dir / "video_bench"), "--video", str(picture), "--audio", str(sound),
                               "--runs", str(self.runs), "--drift-seconds", str(VIDEO_DRIFT_SECONDS)],
                              env=env, capture_output=True, text=True, timeout=600)
        (self.artifacts / "video-bench.txt").write_text(done.stdout + done.stderr)
        if done.returncode != 0:
            raise BenchError(f"video_bench ended with {done.returncode}")
        figures = json.loads(done.stdout.strip().splitlines()[-1])
        bare = [f for f in figures["bare_first_frame_ms"] if f >= 0]
        player = [f for f in figures["player_first_frame_ms"] if f >= 0]
        if not bare or not player:
            raise BenchError("no video frame arrived")
        bare_ms, player_ms = statistics.median(bare), statistics.median(player)
        limit = VIDEO_FIRST_FRAME_FACTOR * bare_ms
        self.row("Video lesson: open to first frame (bare QMediaPlayer)", f"{bare_ms:.0f} ms")
        self.row("Video lesson: open to first frame (player)", f"{player_ms:.0f} ms ({player_ms / bare_ms:.2f}x)",
                 f"<= {VIDEO_FIRST_FRAME_FACTOR}x bare ({limit:.0f} ms)", player_ms <= limit)
        drift = figures["drift"]
        self.row(f"Video lesson: audio drift over {VIDEO_DRIFT_SECONDS} s (max; median {drift['median_ms']:.0f}, "
                 f"p95 {drift['p95_ms']:.0f})", f"{drift['max_ms']:.0f} ms", f"<= {VIDEO_DRIFT_MS} ms",
                 0 <= drift["max_ms"] <= VIDEO_DRIFT_MS)

    # ---- large course --------------------------------------------------------------------------

    def grown_course(self, backend, small_id, grown_id):
        """The small course's own answer grown to LARGE_CHAPTERS chapters of LESSONS_PER_CHAPTER lessons
        (video, PDF, quiz and locked lessons in turn) and LARGE_REVIEWS reviews; the header and the
        description stay the same, so only the length differs."""
        with urllib.request.urlopen(f"{backend.root}/api/get-course-details/{small_id}", timeout=10) as reply:
            answer = json.load(reply)
        course = answer["data"]
        course["id"] = grown_id
        course["chapters"] = [{"id": c, "course_id": grown_id, "name": f"Chapter {c}"}
                              for c in range(1, LARGE_CHAPTERS + 1)]
        lessons = []
        for c in range(1, LARGE_CHAPTERS + 1):
            for n in range(1, LESSONS_PER_CHAPTER + 1):
                lesson_id = (c - 1) * LESSONS_PER_CHAPTER + n
                lesson = {"id": lesson_id, "course_id": grown_id, "chapter_id": c, "name": f"Lesson {lesson_id}",
                          "duration": str(n + 3), "is_lock": 0, "is_quiz": 0, "host": "Youtube",
                          "video_url": "kq7Wm3Tz9Xa"}
                if lesson_id % 4 == 1:
                    lesson.update(host="PDF", video_url="uploads/lessons/html-cheat-sheet.pdf")
                elif lesson_id % 4 == 2:
                    lesson.update(is_quiz=1, quiz_id=3, quiz=[{"title": f"Quiz {lesson_id}"}])
                elif lesson_id % 4 == 3:
                    lesson["is_lock"] = 1
                lessons.append(lesson)
        course["lessons"] = lessons
        first = course["reviews"][0]
        course["reviews"] = [dict(first, id=r, star=1 + r % 5, userName=f"Reviewer {r}",
                                  comment=chr(ord("a") + r % 26) * (20 + (r * 37) % 200))
                             for r in range(1, LARGE_REVIEWS + 1)]
        return answer

    def course_run(self, automation, screen, course_id, page, tabs):
        """Seconds from the open command to the page drawn, and for switching through its tabs; the
        most chapter cards that showed."""
        picture = str(self.work / "grab.bmp")  # uncompressed: see list_run
        started = time.monotonic()
        answer = automation.call(cmd="open", screen=screen, id=course_id)
        if not answer.get("ok"):
            raise BenchError(answer.get("error", f"{screen} {course_id} did not open"))
        automation.wait(tabs[0])
        automation.call(cmd="grab", path=picture)
        drawn = time.monotonic() - started
        # A grab renders the window as a frame would; one of the unchanged page is the part of each
        # figure that is the grab's own.
        started = time.monotonic()
        automation.call(cmd="grab", path=picture)
        grab = time.monotonic() - started
        cards = automation.visible_count("chapterCard")
        started = time.monotonic()
        for tab in tabs:
            automation.call(cmd="click", name=tab)
            automation.call(cmd="grab", path=picture)
            cards = max(cards, automation.visible_count("chapterCard"))
        switched = time.monotonic() - started
        automation.call(cmd="grab", path=str(self.artifacts / f"course-{screen}-{course_id}.png"))
        automation.call(cmd="back")
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while automation.find(page).get("visible"):
            if time.monotonic() > deadline:
                raise BenchError(f"{page} did not close")
            time.sleep(0.01)
        return {"open": max(0.0, drawn - grab), "switch": max(0.0, switched - len(tabs) * grab), "cards": cards}

    def course(self):
        """Opening a course of 60 chapters, 600 lessons and 25 reviews and switching its tabs, against the
        same course with its 5 lessons, on the course details page and the enrolled course screen."""
        backend = self.backend(None, "course")
        try:
            grown = self.grown_course(backend, SMALL_COURSE, LARGE_COURSE)
            route = json.dumps({"method": "GET", "path": f"/api/get-course-details/{LARGE_COURSE}",
                                "status": 200, "body": grown}).encode()
            request = urllib.request.Request(backend.root + "/__control/route", data=route, method="POST")
            urllib.request.urlopen(request, timeout=10).close()
            screens = (
                ("Course details page", "course", "courseDetailsPage",
                 ["curriculumTab", "reviewsTab", "descriptionTab"]),
                ("Enrolled course screen", "myCourse", "myCourseDetailsView",
                 ["myFilesTab", "myQuestionsTab", "myCurriculumTab"]),
            )
            results = {}
            with self.velmora(self.fresh_home(), backend) as (program, automation):
                automation.wait(HOME_CARD)
                time.sleep(1.0)  # the home page's loads are in
                for name, screen, page, tabs in screens:
                    for course_id in (SMALL_COURSE, LARGE_COURSE):
                        self.course_run(automation, screen, course_id, page, tabs)  # warm-up
                        runs = [self.course_run(automation, screen, course_id, page, tabs) for _ in range(self.runs)]
                        results[name, course_id] = {key: statistics.median(r[key] for r in runs) for key in runs[0]}
                memory = peak_memory_mb(program.pid)
        finally:
            backend.stop()
        lessons = LARGE_CHAPTERS * LESSONS_PER_CHAPTER
        for name, *_ in screens:
            small, large = results[name, SMALL_COURSE], results[name, LARGE_COURSE]
            for key, what in (("open", "open to drawn"), ("switch", "switching the three tabs")):
                ratio = large[key] / small[key] if small[key] > 0 else float("inf")
                self.row(f"{name}, 5 / {lessons} lessons: {what}", f"{ms(small[key])} / {ms(large[key])} ({ratio:.2f} x)",
                         f"<= {COURSE_FACTOR} x", ratio <= COURSE_FACTOR)
            self.row(f"{name}, {lessons} lessons: chapter cards made", f"{large['cards']:.0f} of {LARGE_CHAPTERS}")
        self.row("Large course: peak memory", f"{memory:.0f} MB")

    # ---- idle screens ---------------------------------------------------------------------------

    @staticmethod
    def idle_cpu_percent(program):
        """The process's CPU time over IDLE_WINDOW seconds, once the screen has settled, as a
        percentage of one core."""
        time.sleep(IDLE_SETTLE)
        used, started = cpu_seconds(program.pid), time.monotonic()
        time.sleep(IDLE_WINDOW)
        return 100 * (cpu_seconds(program.pid) - used) / (time.monotonic() - started)

    def idle(self):
        """Idle CPU on each main screen after it settles: the home page, the course details page on
        each tab, the enrolled course, a paused video lesson, the Dashboard tab and a quiz."""
        backend = self.backend(None, "idle")
        figures = []
        try:
            with self.velmora(self.fresh_home(), backend) as (program, automation):
                def measure(what, picture):
                    figures.append((what, self.idle_cpu_percent(program)))
                    automation.call(cmd="grab", path=str(self.artifacts / f"idle-{picture}.png"))

                def ok(answer):
                    if not answer.get("ok"):
                        raise BenchError(answer.get("error", "the automation refused"))

                automation.wait(HOME_CARD)
                measure("Home page", "home")

                # As a guest: the student's own course opens on the enrolled course screen.
                ok(automation.call(cmd="open", screen="course", id=ENROLLED_COURSE))
                for tab, label in (("descriptionTab", "Description"), ("curriculumTab", "Curriculum"),
                                   ("reviewsTab", "Reviews")):
                    automation.wait(tab)
                    ok(automation.call(cmd="click", name=tab))
                    measure(f"Course details page, {label} tab", f"details-{label.lower()}")
                automation.call(cmd="back")
                automation.wait_hidden("courseDetailsPage")

                automation.call(cmd="click", name="accountTab")
                automation.wait("loginEmailField")
                ok(automation.call(cmd="type", name="loginEmailField", text=STUDENT[0]))
                ok(automation.call(cmd="type", name="loginPasswordField", text=STUDENT[1]))
                ok(automation.call(cmd="click", name="loginButton"))
                automation.wait_hidden("loginEmailField")

                ok(automation.call(cmd="open", screen="myCourse", id=ENROLLED_COURSE))
                automation.wait("chapterCard")
                measure("Enrolled course", "enrolled-course")

                ok(automation.call(cmd="click", name="expansionHeader", containing=FIRST_CHAPTER))
                automation.wait("lessonRow")
                ok(automation.call(cmd="click", name="lessonRow", containing=VIDEO_LESSON))
                automation.wait("yqPlayer")
                deadline = time.monotonic() + SCREEN_TIMEOUT
                while not automation.property("yqPlayer", "playbackPosition"):
                    if time.monotonic() > deadline:
                        raise BenchError("the video lesson never played")
                    time.sleep(0.1)
                ok(automation.call(cmd="click", name="videoPlayPause"))
                measure("Video lesson, paused", "player-paused")
                automation.call(cmd="back")
                automation.wait_hidden("yqPlayer")
                automation.call(cmd="back")
                automation.wait_hidden("myCourseDetailsView")

                ok(automation.call(cmd="click", name="dashboardTab"))
                automation.wait("courseAndClass")
                measure("Dashboard tab", "dashboard")

                ok(automation.call(cmd="open", screen="quiz", id=QUIZ))
                automation.wait("startQuizPage")
                measure("Quiz page (its clock running)", "quiz")
        finally:
            backend.stop()
            for what, percent in figures:
                self.row(f"Idle CPU, {IDLE_WINDOW:.0f} s after {IDLE_SETTLE:.0f} s still: {what}",
                         f"{percent:.1f} % of one core", f"< {IDLE_CPU_PERCENT:.0f} %", percent < IDLE_CPU_PERCENT)

    def print_table(self):
        headers = ("Measure", "Figure", "Target", "Met")
        widths = [max(len(str(r[i])) for r in self.rows + [headers]) for i in range(4)]

        def line(cells):
            return "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"

        lines = [line(headers), "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
        lines += [line(row) for row in self.rows]
        lines.append("")
        lines.append(f"Median of {self.runs} runs after one warm-up run; load average "
                     f"{' / '.join(f'{x:.1f}' for x in self.load_before)} before the run, "
                     f"{' / '.join(f'{x:.1f}' for x in os.getloadavg())} after it (1, 5 and 15 minutes, "
                     f"{os.cpu_count()} cores)")
        lines += ["Note: " + note for note in self.notes]
        text = "\n".join(lines)
        print(text)
        print(f"Logs and pictures in {self.artifacts}; the table also in {self.artifacts / 'table.md'}")
        (self.artifacts / "table.md").write_text(text + "\n")


# The parts of the table, in its order; each is a method of Bench.
PARTS = ("startup", "lists", "pictures", "video", "downloads", "decode", "course", "idle")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin-dir", type=pathlib.Path, required=True, help="the build's bin folder")
    parser.add_argument("--minimal", type=pathlib.Path, required=True, help="the minimal Qt Widgets program")
    parser.add_argument("--artifacts", type=pathlib.Path, required=True, help="folder for logs and pictures")
    parser.add_argument("--runs", type=int, default=5, help="measured runs of each figure (default 5)")
    parser.add_argument("--only", choices=PARTS, action="append", help="run only these parts (repeatable)")
    arguments = parser.parse_args()
    if arguments.runs < 1:
        parser.error("--runs must be at least 1")

    parts = [part for part in PARTS if part in (arguments.only or PARTS)]
    with tempfile.TemporaryDirectory(prefix="velmora-bench-") as work:
        bench = Bench(arguments, pathlib.Path(work))
        try:
            bench.start_display()
            for part in parts:
                print(f"bench: {part} ...", file=sys.stderr, flush=True)
                getattr(bench, part)()
        except BenchError as error:
            bench.notes.append(f"stopped early: {error}")
            bench.print_table()
            return 1
        finally:
            if bench.xvfb:
                bench.xvfb.stop()
        bench.print_table()
    return 0


if __name__ == "__main__":
    sys.exit(main())
