#!/usr/bin/python3
"""The benchmark's runs and its table: the tool and the floor started, left alone, clicked and
stopped side by side under one Wine and one Xvfb, each figure the median of RUNS runs, each
ratio taken between figures of the same session. bench/run.sh builds everything and starts the
harness, then calls this with the harness's environment (WINE, DISPLAY, WINEPREFIX).

    measure.py --tool EXE --probe EXE --floor EXE --shipped EXE --xwatch BIN --out DIR [--runs N]
"""
import argparse
import glob
import os
import signal
import statistics
import subprocess
import sys
import time

SCREEN_W, SCREEN_H = 1366, 768            # the harness's Xvfb screen
WIDTH, HEIGHT = 389, 400                  # both windows, centred on it
LEFT, TOP = (SCREEN_W - WIDTH) // 2, (SCREEN_H - HEIGHT) // 2
USE_OLD = (LEFT + 104, TOP + 350)         # "使用旧版界面"; the floor is clicked at the same place
BESIDE_USE_OLD = (LEFT + 20, TOP + 350)   # left of that button (x 40 to 167), over the bare skin
TOOL_TITLE, TOOL_BOX = "Tarnoviq还原界面", "Tarnoviq提示 :"
FLOOR_TITLE, FLOOR_BOX = "Bench floor", "Bench floor box"
IDLE_SECONDS = 10
PROBE_SECONDS = 3
TICKS = os.sysconf("SC_CLK_TCK")

TARGETS = {"start": 1.3, "idle": 1.5, "click": 1.3}


def log(*parts):
    print("bench:", *parts, file=sys.stderr, flush=True)


class Bench:
    def __init__(self, args):
        self.args = args
        self.wine = os.environ["WINE"]
        self.app_log = open(os.path.join(args.out, "programs.log"), "ab")

    def xwatch(self, *argv, check=True):
        r = subprocess.run([self.args.xwatch, *map(str, argv)], capture_output=True, text=True)
        if check and r.returncode != 0:
            raise RuntimeError(f"xwatch {' '.join(map(str, argv))} failed ({r.returncode}): {r.stderr.strip()}")
        return r.stdout.split()

    def launch(self, exe, *argv):
        self.xwatch("park", 0, 0)
        t0 = time.monotonic()
        p = subprocess.Popen([self.wine, exe, *argv], stdin=subprocess.DEVNULL, stdout=self.app_log,
                             stderr=self.app_log)
        return p, t0

    @staticmethod
    def stop(p):
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    @staticmethod
    def cpu(pid):
        """(utime + stime in clock ticks, run time of all threads in ns) of a process."""
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = int(fields[11]) + int(fields[12])
        ns = 0
        for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
            try:
                with open(path) as f:
                    ns += int(f.read().split()[0])
            except OSError:
                pass  # a thread that ended meanwhile
        return ticks, ns

    def reference(self, name, exe, title):
        """The settled picture of a program's window, which 'painted' is measured against."""
        path = os.path.join(self.args.out, f"{name}.ppm")
        p, _ = self.launch(exe)
        try:
            self.xwatch("snap", title, path, 30)  # waits for the map
            time.sleep(3)
            self.xwatch("snap", title, path, 5)
        finally:
            self.stop(p)
        return path

    def session(self, exe, title, box, ref):
        """One run: start to first paint, idle CPU over 10 s, click to box."""
        p, t0 = self.launch(exe)
        try:
            out = self.xwatch("paint", title, ref, f"{t0:.6f}", 30)
            mapped, painted = float(out[1]), float(out[3])
            comm = open(f"/proc/{p.pid}/comm").read().strip()
            if comm != os.path.basename(exe)[:15]:
                raise RuntimeError(f"pid {p.pid} is {comm!r}, not the program")
            time.sleep(1)
            ticks0, ns0 = self.cpu(p.pid)
            time.sleep(IDLE_SECONDS)
            ticks1, ns1 = self.cpu(p.pid)
            box_ms = float(self.xwatch("click", *USE_OLD, box, 15)[1])
        finally:
            self.stop(p)
        return {"map": mapped, "start": painted, "idle_ticks": ticks1 - ticks0, "idle": (ns1 - ns0) / 1e6,
                "click": box_ms}

    def probe_session(self, ref):
        """Repaints per second of the tool's skin: idle; under a pointer sweeping the window
        without pause; under a pointer crossing a button's edge every 2 ms, which asks for a
        new look 500 times a second; idle again once the pointer rests on a button."""
        count_file = os.path.join(self.args.out, "repaints.txt")
        phase_file = os.path.join(self.args.out, "phases.txt")
        for path in (count_file, phase_file):
            if os.path.exists(path):
                os.remove(path)

        def count():
            try:
                with open(count_file) as f:
                    return int(f.read().split()[0])
            except (OSError, IndexError, ValueError):
                return 0

        def quiet(seconds=0.5, limit=5):
            """Waits until no repaint came for `seconds` (a leave or a hover may still be due)."""
            end, last, since = time.monotonic() + limit, count(), time.monotonic()
            while time.monotonic() < end:
                time.sleep(0.05)
                if count() != last:
                    last, since = count(), time.monotonic()
                elif time.monotonic() - since >= seconds:
                    return

        def rate(action):
            before, t = count(), time.monotonic()
            action()
            return (count() - before) / (time.monotonic() - t)

        p, t0 = self.launch(self.args.probe, *("Z:" + f.replace("/", "\\") for f in (count_file, phase_file)))
        try:
            self.xwatch("paint", TOOL_TITLE, ref, f"{t0:.6f}", 30)
            quiet()
            idle = rate(lambda: time.sleep(PROBE_SECONDS))
            moving = rate(lambda: self.xwatch("move", LEFT, TOP, WIDTH, HEIGHT, PROBE_SECONDS))
            edge = rate(lambda: self.xwatch("jitter", *USE_OLD, *BESIDE_USE_OLD, PROBE_SECONDS))
            self.xwatch("park", *USE_OLD)
            quiet()
            resting = rate(lambda: time.sleep(PROBE_SECONDS))
        finally:
            self.stop(p)
        with open(phase_file) as f:
            phases = {line.rsplit(" ", 1)[0]: float(line.rsplit(" ", 1)[1]) for line in f if line.strip()}
        return {"idle_repaints": max(idle, resting), "moving_repaints": moving, "edge_repaints": edge,
                "phases": phases}


def median(rows, key):
    return statistics.median(r[key] for r in rows)


def verdict(ok):
    return "ok" if ok else "MISSED"


def main():
    ap = argparse.ArgumentParser()
    for a in ("tool", "probe", "floor", "shipped", "xwatch", "out"):
        ap.add_argument("--" + a, required=True)
    ap.add_argument("--runs", type=int, default=10)
    args = ap.parse_args()
    args.out = os.path.abspath(args.out)  # the probe is handed Z: paths, and it changes its folder
    if args.runs < 10:
        log("fewer than 10 runs: the medians are only indicative")
    bench = Bench(args)

    log("settled pictures of both windows")
    tool_ref = bench.reference("tool", args.tool, TOOL_TITLE)
    floor_ref = bench.reference("floor", args.floor, FLOOR_TITLE)

    tool, floor, probe = [], [], []
    raw = open(os.path.join(args.out, "runs.tsv"), "w")
    raw.write("run\tprogram\tmap_ms\tstart_ms\tidle_cpu_ms\tidle_ticks\tclick_ms\n")
    for i in range(args.runs):
        # Alternate who goes first, so a drift of the machine falls on both alike.
        order = [("tool", args.tool, TOOL_TITLE, TOOL_BOX, tool_ref, tool),
                 ("floor", args.floor, FLOOR_TITLE, FLOOR_BOX, floor_ref, floor)]
        for name, exe, title, box, ref, rows in (order if i % 2 == 0 else order[::-1]):
            r = bench.session(exe, title, box, ref)
            rows.append(r)
            raw.write(f"{i + 1}\t{name}\t{r['map']:.1f}\t{r['start']:.1f}\t{r['idle']:.2f}\t{r['idle_ticks']}\t"
                      f"{r['click']:.1f}\n")
            raw.flush()
        probe.append(bench.probe_session(tool_ref))
        log(f"run {i + 1}/{args.runs}: start {tool[-1]['start']:.0f}/{floor[-1]['start']:.0f} ms, "
            f"idle {tool[-1]['idle']:.1f}/{floor[-1]['idle']:.1f} ms CPU, "
            f"click {tool[-1]['click']:.0f}/{floor[-1]['click']:.0f} ms, "
            f"repaints {probe[-1]['moving_repaints']:.1f}/s sweeping, {probe[-1]['edge_repaints']:.1f}/s at an edge, "
            f"{probe[-1]['idle_repaints']:.2f}/s idle")
    raw.close()

    rows = []
    for key, what, unit in (("start", "start to first paint", "ms"), ("idle", f"CPU over {IDLE_SECONDS} s idle", "ms"),
                            ("click", "click to box mapped", "ms")):
        t, f = median(tool, key), median(floor, key)
        ratio = t / f if f > 0 else (1.0 if t == 0 else float("inf"))
        rows.append((f"{what} ({unit})", f"{t:.1f}", f"{f:.1f}", f"{ratio:.2f}x", f"<= {TARGETS[key]}x",
                     verdict(ratio <= TARGETS[key])))
    rows.append(("  window mapped (ms)", f"{median(tool, 'map'):.1f}", f"{median(floor, 'map'):.1f}",
                 f"{median(tool, 'map') / median(floor, 'map'):.2f}x", "", ""))
    rows.append(("  idle CPU, utime+stime (ticks)", f"{median(tool, 'idle_ticks'):g}",
                 f"{median(floor, 'idle_ticks'):g}", "", "", ""))
    moving, edge, idle = (median(probe, k) for k in ("moving_repaints", "edge_repaints", "idle_repaints"))
    rows.append(("repaints/s, pointer sweeping the window", f"{moving:.1f}", "", "", "<= 50", verdict(moving <= 50)))
    rows.append(("repaints/s, pointer crossing a button edge", f"{edge:.1f}", "", "", "<= 50", verdict(edge <= 50)))
    rows.append(("repaints/s, idle", f"{idle:.2f}", "", "", "0", verdict(idle == 0)))
    size = os.path.getsize(args.shipped)
    rows.append(("shipped 32-bit exe (KiB)", f"{size / 1024:.0f}", "", "", "<= 1024", verdict(size <= 1 << 20)))

    head = ("measure", "tool", "floor", "ratio", "target", "")
    widths = [max(len(r[c]) for r in rows + [head]) for c in range(len(head))]
    print(f"median of {args.runs} runs; Wine {subprocess.run([bench.wine, '--version'], capture_output=True, text=True).stdout.strip()}, "
          f"Xvfb {SCREEN_W}x{SCREEN_H}")
    for r in [head] + rows:
        print("  ".join(c.ljust(w) if i == 0 else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths))).rstrip())
    # Where the tool's start goes, from its twin's own clock: each step from the one before.
    steps = list(probe[0]["phases"])
    print("the tool's start, step by step (median ms since the step before; the process's creation for the first):")
    for before, step in zip([None] + steps, steps):
        spent = statistics.median(r["phases"][step] - (r["phases"][before] if before else 0) for r in probe)
        print(f"  {step:<24} {spent:7.1f}")
    print(f"raw figures: {os.path.join(args.out, 'runs.tsv')}")


if __name__ == "__main__":
    main()
