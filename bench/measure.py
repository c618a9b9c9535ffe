#!/usr/bin/env python3
"""Runs the benchmark programs of bench/programs for kel and its peers side by
side, checks every output, and prints a table of median times, ratios, lines
per second, instructions per line and peak memory. bench/run calls it after
building kel; see bench/README.md."""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")

# name, what it does, the repeat count r for callgrind (small enough to run
# under valgrind in seconds).
BENCHMARKS = [
    ("squares", "counted loop summing squares, 10^7 passes", 10),
    ("bubble", "bubble sort of 256 numbers, repeated", 2),
    ("sieve", "sieve of primes below 256, repeated", 200),
    ("strings", "string building, подстр and длина", 100),
    ("collatz", "пока loops, comparisons, и/или", 2000),
    ("output", "a million numbers into a pipe", 50000),
]

REPEAT = {
    "kel": re.compile(r"^r:=(\d+)$", re.M),
    "py": re.compile(r"^    r = (\d+)$", re.M),
    "bas": re.compile(r"^r = (\d+)$", re.M),
    "lua": re.compile(r"^    local r = (\d+)$", re.M),
}
REPEAT_FORM = {"kel": "r:={}", "py": "    r = {}", "bas": "r = {}", "lua": "    local r = {}"}


def program_text(name, ext, repeat=None):
    with open(os.path.join(PROGRAMS, f"{name}.{ext}"), encoding="utf-8") as f:
        text = f.read()
    if repeat is not None:
        text, n = REPEAT[ext].subn(REPEAT_FORM[ext].format(repeat), text, count=1)
        if n != 1:
            sys.exit(f"measure: {name}.{ext} has no repeat count line")
    return text


def default_repeat(name):
    m = REPEAT["kel"].search(program_text(name, "kel"))
    return int(m.group(1)) if m else None


class Peer:
    def __init__(self, key, title, ext, command):
        self.key, self.title, self.ext, self.command = key, title, ext, command


def run_once(argv, peakrss):
    """Wall seconds, peak resident KiB, standard output and exit status of one
    run. The figures come from the small peakrss helper: a child forked from
    this Python process would count Python's own pages in its peak."""
    proc = subprocess.Popen([peakrss] + argv, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = proc.communicate()
    rss, ns, status = (int(v) for v in err.decode().split("\n")[-2].split())
    return ns / 1e9, rss, out, status


def program_output(peer_key, raw):
    """The program's own output: kel's banner and end banner removed."""
    text = raw.decode("utf-8", errors="replace")
    if peer_key == "kel":
        if not text.startswith("---------\n") or not text.endswith("\nEnd of program\n"):
            return None
        text = text[len("---------\n"):-len("\nEnd of program\n")]
    return text


def same_token(a, b, tolerance):
    if a == b:
        return True
    try:
        x, y = float(a), float(b)
    except ValueError:
        return False
    return abs(x - y) <= tolerance * max(abs(x), abs(y))


def output_is_right(peer_key, raw, expected):
    text = program_output(peer_key, raw)
    if text is None:
        return False
    if peer_key != "bas":
        return text == expected
    # bwbasic writes its own banner first and pads numbers with blanks; its
    # numbers are compared to 7 significant digits, as it prints them.
    got = text.split()
    want = expected.split()
    if len(got) < len(want):
        return False
    got = got[len(got) - len(want):]
    return all(same_token(g, w, 1e-6) for g, w in zip(got, want))


def expected_output(name, repeat, scaled, workdir, python):
    if name == "output":
        lines = (("%.11f" % (i / 8)).rstrip("0").rstrip(".") for i in range(1, repeat + 1))
        return "".join(line + "\n" for line in lines)
    path = os.path.join(PROGRAMS, f"{name}.expected")
    if not scaled and os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            return f.read()
    # A scaled run has no stored answer: the Python program's output stands
    # in, and kel must agree with it.
    script = os.path.join(workdir, f"{name}.expected.py")
    with open(script, "w", encoding="utf-8") as f:
        f.write(program_text(name, "py", repeat))
    return subprocess.run([python, script], capture_output=True, check=True).stdout.decode()


def write_program(workdir, name, ext, repeat, tag=""):
    path = os.path.join(workdir, f"{name}{tag}.{ext}")
    with open(path, "w", encoding="utf-8") as f:
        f.write(program_text(name, ext, repeat))
    return path


def callgrind_instructions(argv):
    proc = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + argv,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    m = re.search(r"Collected\s*:\s*(\d+)", proc.stderr)
    return int(m.group(1)) if m else None


def count_lines(linecount, path):
    out = subprocess.run([linecount, path], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return int(out.stdout.split()[0])


def fmt_seconds(s):
    if s is None:
        return "-"
    return f"{s * 1000:.1f} ms" if s < 0.1 else f"{s:.3f} s"


def fmt_ratio(a, b):
    return "-" if a is None or b is None or b == 0 else f"{a / b:.2f}"


def fmt_mib(kib):
    return "-" if kib is None else f"{kib / 1024:.2f}"


def fmt_count(n):
    if n is None:
        return "-"
    for unit, size in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if n >= size:
            return f"{n / size:.2f}{unit}"
    return f"{n:.0f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--kel", required=True, help="the kel program")
    ap.add_argument("--peakrss", required=True, help="the peak memory helper (bench/tools/peakrss.c)")
    ap.add_argument("--linecount", help="the line-counting harness (bench/tools/linecount.cpp)")
    ap.add_argument("--python", default=shutil.which("python3"))
    ap.add_argument("--basic", default=shutil.which("bwbasic"))
    ap.add_argument("--lua", default=shutil.which("lua5.4"))
    ap.add_argument("--runs", type=int, default=3, help="runs of kel and Python per benchmark")
    ap.add_argument("--basic-runs", type=int, default=1, help="runs of bwbasic per benchmark")
    ap.add_argument("--scale", type=float, default=1.0,
                    help="divide every repeat count by this (quick looks)")
    ap.add_argument("--only", help="comma-separated benchmark names")
    ap.add_argument("--no-basic", action="store_true")
    ap.add_argument("--no-lua", action="store_true")
    ap.add_argument("--no-callgrind", action="store_true")
    args = ap.parse_args()

    peers = [Peer("kel", "kel", "kel", [args.kel])]
    if args.python:
        peers.append(Peer("py", "python3", "py", [args.python]))
    if args.lua and not args.no_lua:
        peers.append(Peer("lua", "lua5.4", "lua", [args.lua]))
    if args.basic and not args.no_basic:
        peers.append(Peer("bas", "bwbasic", "bas", [args.basic]))
    runs_of = {"kel": args.runs, "py": args.runs, "lua": args.runs, "bas": args.basic_runs}
    benchmarks = BENCHMARKS
    if args.only:
        wanted = args.only.split(",")
        benchmarks = [b for b in BENCHMARKS if b[0] in wanted]
    callgrind = not args.no_callgrind and shutil.which("valgrind") is not None

    workdir = tempfile.mkdtemp(prefix="kel-bench-")
    failures = []
    rows = []
    try:
        for name, title, cg_repeat in benchmarks:
            full = default_repeat(name)
            repeat = max(1, int(full / args.scale))
            scaled = repeat != full
            expected = expected_output(name, repeat, scaled, workdir, args.python)
            paths = {p.key: write_program(workdir, name, p.ext, repeat) for p in peers}
            times = {p.key: [] for p in peers}
            memory = {p.key: 0 for p in peers}
            print(f"{name}: {title} (r={repeat})", file=sys.stderr, flush=True)
            for round_no in range(max(runs_of[p.key] for p in peers)):
                for p in peers:
                    if round_no >= runs_of[p.key]:
                        continue
                    elapsed, rss, out, status = run_once(p.command + [paths[p.key]], args.peakrss)
                    if round_no == 0 and (status != 0 or not output_is_right(p.key, out, expected)):
                        failures.append(f"{name}: {p.title} gave a wrong output")
                    times[p.key].append(elapsed)
                    memory[p.key] = max(memory[p.key], rss)
            median = {k: statistics.median(v) if v else None for k, v in times.items()}
            row = {"name": name, "median": median, "memory": memory, "lines": None, "ipl": None}
            if args.linecount:
                row["lines"] = count_lines(args.linecount, paths["kel"])
                if callgrind and row["lines"]:
                    small = write_program(workdir, name, "kel", cg_repeat, "-cg")
                    instructions = callgrind_instructions([args.kel, small])
                    small_lines = count_lines(args.linecount, small)
                    if instructions and small_lines:
                        row["ipl"] = instructions / small_lines
            rows.append(row)

        # Start-up: the one-line program, many runs.
        hello = {p.key: [] for p in peers}
        hello_mem = {p.key: 0 for p in peers}
        hello_paths = {p.key: write_program(workdir, "hello", p.ext, None) for p in peers}
        with open(os.path.join(PROGRAMS, "hello.expected"), encoding="utf-8") as f:
            hello_expected = f.read()
        for round_no in range(20):
            for p in peers:
                elapsed, rss, out, status = run_once(p.command + [hello_paths[p.key]], args.peakrss)
                if round_no == 0 and (status != 0 or not output_is_right(p.key, out, hello_expected)):
                    failures.append(f"hello: {p.title} gave a wrong output")
                hello[p.key].append(elapsed)
                hello_mem[p.key] = max(hello_mem[p.key], rss)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    keys = [p.key for p in peers]
    titles = {p.key: p.title for p in peers}
    header = ["benchmark"] + [titles[k] for k in keys]
    header += [f"kel/{titles[k]}" for k in keys if k != "kel"]
    header += ["lines", "lines/s", "instr/line"] + [f"MiB {titles[k]}" for k in keys]
    table = [header]
    for row in rows:
        m = row["median"]
        line = [row["name"]] + [fmt_seconds(m[k]) for k in keys]
        line += [fmt_ratio(m["kel"], m[k]) for k in keys if k != "kel"]
        lines = row["lines"]
        line += [fmt_count(lines), fmt_count(lines / m["kel"] if lines else None),
                 "-" if row["ipl"] is None else f"{row['ipl']:.0f}"]
        line += [fmt_mib(row["memory"][k]) for k in keys]
        table.append(line)
    hm = {k: statistics.median(v) for k, v in hello.items()}
    line = ["hello (start-up)"] + [fmt_seconds(hm[k]) for k in keys]
    line += [fmt_ratio(hm["kel"], hm[k]) for k in keys if k != "kel"]
    line += ["1", "-", "-"] + [fmt_mib(hello_mem[k]) for k in keys]
    table.append(line)

    widths = [max(len(r[i]) for r in table) for i in range(len(header))]
    print("| " + " | ".join(h.ljust(w) for h, w in zip(header, widths)) + " |")
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in table[1:]:
        print("| " + " | ".join(c.rjust(w) if i else c.ljust(w)
                                for i, (c, w) in enumerate(zip(r, widths))) + " |")
    print(f"\nMedians of {args.runs} runs of kel, python3 and lua5.4, {args.basic_runs} of bwbasic, "
          "the runs of all of them interleaved; "
          "start-up: median of 20 runs. Lines: lines kel executes (a loop header run "
          "again by its кцикл counts as a line). Instructions per line: callgrind, on the "
          "same program with a smaller repeat count. Memory: peak resident set.")
    if failures:
        print("\nWRONG OUTPUT:\n  " + "\n  ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
