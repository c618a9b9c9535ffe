#!/usr/bin/env python3
"""Runs the benchmark programs of bench/programs for kel and its peers side by
side, checks every output, and prints a table of median times, ratios, lines
per second, instructions per line and peak memory, then where kel stands
against its speed and memory goals. bench/run calls it after building kel; see
bench/README.md."""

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

# What kel must reach, in one interleaved run: kel's time over the peer's on
# every benchmark, over C's on the programs with a C twin; start-up (the
# median wall time of the one-line program) and the peak resident set of
# every program written by hand (not the generated one).
GOALS = {"py": 0.35, "lua": 1.0, "c": 3.0}
STARTUP_GOAL_S = 1.2e-3
MEMORY_GOAL_KIB = 1.1 * 1024


class Benchmark:
    """name, what it does, the repeat count r for callgrind (small enough to
    run under valgrind in seconds; None: the program as it stands), the
    arguments kel runs it with, and for a program that reads, a function
    giving its input for a repeat count. A generated program has no files in
    bench/programs: generate(ext, repeat) gives its text."""

    def __init__(self, name, title, cg_repeat, kel_args=(), make_input=None, generate=None):
        self.name, self.title, self.cg_repeat = name, title, cg_repeat
        self.kel_args, self.make_input, self.generate = list(kel_args), make_input, generate


def reading_input(repeat):
    """r numbers, one a line, from the same generator as bubble.kel's: whole
    numbers below 10000, every 7th with a half, every 11th negative."""
    x = 1
    lines = []
    for i in range(1, repeat + 1):
        x = (x * 75 + 74) % 65537
        v = str(x % 10000) + (".5" if i % 7 == 0 else "")
        lines.append("-" + v if i % 11 == 0 else v)
    return "".join(line + "\n" for line in lines)


# The straight program: blocks of ten lines, assignments, an "если" block, a
# substring and now and then an output, three lines of each block with
# constants of their own (the others repeat from block to block, as in a
# program written out by hand); the repeat count is the number of lines of
# the kel program (the twins have about as many).
STRAIGHT_START = {
    "kel": ["алг прямая программа", "нач", "a:=0", "b:=0", "c:=0", "d:=0", 's$:="abcdefghijkl"'],
    "py": ["# A program without loops: blocks of assignments, an if block, a substring",
           "# and now and then an output, each block with constants of its own.",
           "def main():", "    a = 0", "    b = 0", "    c = 0", "    d = 0", '    s = "abcdefghijkl"'],
    "lua": ["-- A program without loops: blocks of assignments, an if block, a substring",
            "-- and now and then an output, each block with constants of its own.",
            "local function main()", "    local a = 0", "    local b = 0", "    local c = 0", "    local d = 0",
            '    local s = "abcdefghijkl"'],
}
STRAIGHT_END = {
    "kel": ['вывод(a," ",b," ",c," ",d," ",s$)', "кон"],
    "py": ['    print(a, b, c, d, s)', "", "", "main()"],
    "lua": ['    io.write(a, " ", b, " ", c, " ", d, " ", s, "\\n")', "end", "", "main()"],
}


def straight_block(ext, n):
    letters = "".join(chr(ord("a") + (n * k) % 26) for k in (3, 5, 7))
    add, times, bound = n + 1, n % 13 + 1, n * 3
    last = n % 50 == 49
    if ext == "kel":
        return [f"a:=a+{add}", f"b:=b+a*{times}", "c:=b-a", f"если c>{bound} то", "  d:=d+1", "кесли",
                "b:=b-int(b/10007)*10007", "a:=a-int(a/9973)*9973", f's$:=подстр(s$+"{letters}",2,12)',
                'вывод(a," ",b," ",c," ",d)' if last else f"c:=c+{n}"]
    if ext == "py":
        return [f"    a = a + {add}", f"    b = b + a * {times}", "    c = b - a", f"    if c > {bound}:",
                "        d = d + 1", "    b = b - int(b / 10007) * 10007", "    a = a - int(a / 9973) * 9973",
                f'    s = (s + "{letters}")[1:13]', "    print(a, b, c, d)" if last else f"    c = c + {n}"]
    return [f"    a = a + {add}", f"    b = b + a * {times}", "    c = b - a", f"    if c > {bound} then",
            "        d = d + 1", "    end", "    b = b - math.floor(b / 10007) * 10007",
            "    a = a - math.floor(a / 9973) * 9973", f'    s = (s .. "{letters}"):sub(2, 13)',
            '    io.write(a, " ", b, " ", c, " ", d, "\\n")' if last else f"    c = c + {n}"]


def straight_program(ext, repeat):
    body = []
    room = repeat - len(STRAIGHT_START["kel"]) - len(STRAIGHT_END["kel"])
    n = 0
    while room >= 10:
        body += straight_block(ext, n)
        n += 1
        room -= 10
    for k in range(room):  # the few lines that fill it up to the count
        body.append(f"a:=a+{k + 1}" if ext == "kel" else f"    a = a + {k + 1}")
    return "\n".join(STRAIGHT_START[ext] + body + STRAIGHT_END[ext]) + "\n"


BENCHMARKS = [
    Benchmark("squares", "counted loop summing squares, 10^7 passes", 10),
    Benchmark("bubble", "bubble sort of 256 numbers, repeated", 2),
    Benchmark("sieve", "sieve of primes below 256, repeated", 200),
    Benchmark("strings", "string building, подстр and длина", 100),
    Benchmark("collatz", "пока loops, comparisons, и/или", 2000),
    Benchmark("output", "a million numbers into a pipe", 50000),
    Benchmark("reverse", "digits into a string by подстр, reversed, palindromes", 10000),
    Benchmark("count", "counting a text's characters by kind", 100),
    Benchmark("words", "the numbers 1 to 999 in words, repeated", 20),
    Benchmark("numbers", "a million numbers, five a line", 10000),
    Benchmark("grid", "the game of life, neighbours by index arithmetic", 5),
    Benchmark("primes", "a windowed sieve printing the primes below 2*10^6", 100000),
    Benchmark("insertion", "insertion sort of 255 numbers with an inner пока, repeated", 20),
    Benchmark("gcd", "a table of gcd and lcm sums, three nested пока", 150),
    Benchmark("dice", "rnd: shuffles and dice throws, counted", 300, kel_args=["--seed", "1"]),
    Benchmark("nested", "ten nested если, repeated", 50),
    Benchmark("reading", "reading a million numbers with запрос", 50000, make_input=reading_input),
    Benchmark("straight", "a program of 50,000 lines without loops (generated)", None,
              generate=straight_program),
]

REPEAT = {
    "kel": re.compile(r"^r:=(\d+)$", re.M),
    "py": re.compile(r"^    r = (\d+)$", re.M),
    "bas": re.compile(r"^r = (\d+)$", re.M),
    "lua": re.compile(r"^    local r = (\d+)$", re.M),
    "c": re.compile(r"^    double r = (\d+);$", re.M),
}
REPEAT_FORM = {"kel": "r:={}", "py": "    r = {}", "bas": "r = {}", "lua": "    local r = {}",
               "c": "    double r = {};"}
GENERATED_REPEAT = {"straight": 50000}


def benchmark(name):
    for b in BENCHMARKS:
        if b.name == name:
            return b
    return Benchmark(name, name, None)


def has_program(name, ext):
    if benchmark(name).generate:
        return ext in STRAIGHT_START
    return os.path.exists(os.path.join(PROGRAMS, f"{name}.{ext}"))


def program_text(name, ext, repeat=None):
    b = benchmark(name)
    if b.generate:
        return b.generate(ext, repeat or GENERATED_REPEAT[name])
    with open(os.path.join(PROGRAMS, f"{name}.{ext}"), encoding="utf-8") as f:
        text = f.read()
    if repeat is not None:
        text, n = REPEAT[ext].subn(REPEAT_FORM[ext].format(repeat), text, count=1)
        if n != 1:
            sys.exit(f"measure: {name}.{ext} has no repeat count line")
    return text


def default_repeat(name):
    if name in GENERATED_REPEAT:
        return GENERATED_REPEAT[name]
    m = REPEAT["kel"].search(program_text(name, "kel"))
    return int(m.group(1)) if m else None


class Peer:
    def __init__(self, key, title, ext, command):
        self.key, self.title, self.ext, self.command = key, title, ext, command


def run_once(argv, peakrss, stdin_path=None):
    """Wall seconds, peak resident KiB, standard output and exit status of one
    run. The figures come from the small peakrss helper: a child forked from
    this Python process would count Python's own pages in its peak."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    try:
        proc = subprocess.Popen([peakrss] + argv, stdin=stdin,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out, err = proc.communicate()
    finally:
        if stdin_path:
            stdin.close()
    rss, ns, status = (int(v) for v in err.decode().split("\n")[-2].split())
    return ns / 1e9, rss, out, status


def program_output(peer_key, raw):
    """The program's own output: kel's banner and end banner removed; None
    when kel's output does not have them."""
    if peer_key == "kel":
        start, end = "---------\n".encode(), "\nEnd of program\n".encode()
        if not raw.startswith(start) or not raw.endswith(end):
            return None
        raw = raw[len(start):-len(end)]
    return raw


def same_token(a, b, tolerance):
    if a == b:
        return True
    try:
        x, y = float(a), float(b)
    except ValueError:
        return False
    return abs(x - y) <= tolerance * max(abs(x), abs(y))


def same_as_reference(peer_key, output, reference):
    """Byte for byte, but for bwbasic: it writes its own banner first and pads
    numbers with blanks; its numbers are compared to 7 significant digits, as
    it prints them."""
    if output is None or reference is None:
        return False
    if peer_key != "bas":
        return output == reference
    got = output.decode("utf-8", errors="replace").split()
    want = reference.decode("utf-8", errors="replace").split()
    if len(got) < len(want):
        return False
    got = got[len(got) - len(want):]
    return all(same_token(g, w, 1e-6) for g, w in zip(got, want))


def stored_expected(name, repeat, scaled):
    """kel's right output where it is known apart from kel: NAME.expected for
    the program at its full size, or for output the numbers it writes."""
    if name == "output":
        lines = (("%.11f" % (i / 8)).rstrip("0").rstrip(".") for i in range(1, repeat + 1))
        return "".join(line + "\n" for line in lines).encode()
    path = os.path.join(PROGRAMS, f"{name}.expected")
    if not scaled and os.path.exists(path):
        with open(path, "rb") as f:
            return f.read()
    return None


def write_program(workdir, name, ext, repeat, tag=""):
    path = os.path.join(workdir, f"{name}{tag}.{ext}")
    with open(path, "w", encoding="utf-8") as f:
        f.write(program_text(name, ext, repeat))
    return path


def write_input(workdir, name, repeat, tag=""):
    """The file a reading benchmark's runs take as standard input, or None."""
    make = benchmark(name).make_input
    if make is None:
        return None
    path = os.path.join(workdir, f"{name}{tag}.in")
    with open(path, "w", encoding="utf-8") as f:
        f.write(make(repeat))
    return path


def compile_c(source):
    binary = source[:-2]
    subprocess.run(["gcc", "-O2", "-Wall", "-Wextra", source, "-o", binary], check=True)
    return binary


def callgrind_instructions(argv, stdin_path=None):
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    try:
        proc = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + argv,
                              stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    finally:
        if stdin_path:
            stdin.close()
    m = re.search(r"Collected\s*:\s*(\d+)", proc.stderr)
    return int(m.group(1)) if m else None


def count_lines(linecount, path, stdin_path=None):
    out = subprocess.run([linecount, path] + ([stdin_path] if stdin_path else []), capture_output=True, text=True)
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
    return "-" if not kib else f"{kib / 1024:.2f}"


def fmt_count(n):
    if n is None:
        return "-"
    for unit, size in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if n >= size:
            return f"{n / size:.2f}{unit}"
    return f"{n:.0f}"


def print_table(table):
    widths = [max(len(r[i]) for r in table) for i in range(len(table[0]))]
    print("| " + " | ".join(h.ljust(w) for h, w in zip(table[0], widths)) + " |")
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in table[1:]:
        print("| " + " | ".join(c.rjust(w) if i else c.ljust(w)
                                for i, (c, w) in enumerate(zip(r, widths))) + " |")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--kel", required=True, help="the kel program")
    ap.add_argument("--peakrss", required=True, help="the peak memory helper (bench/tools/peakrss.c)")
    ap.add_argument("--linecount", help="the line-counting harness (bench/tools/linecount.cpp)")
    ap.add_argument("--python", default=shutil.which("python3"))
    ap.add_argument("--basic", default=shutil.which("bwbasic"))
    ap.add_argument("--lua", default=shutil.which("lua5.4"))
    ap.add_argument("--runs", type=int, default=3, help="runs of kel, Python, Lua and C per benchmark")
    ap.add_argument("--basic-runs", type=int, default=1, help="runs of bwbasic per benchmark")
    ap.add_argument("--startup-runs", type=int, default=50, help="runs of the one-line program")
    ap.add_argument("--scale", type=float, default=1.0,
                    help="divide every repeat count by this (quick looks)")
    ap.add_argument("--only", help="comma-separated benchmark names")
    ap.add_argument("--no-basic", action="store_true")
    ap.add_argument("--no-lua", action="store_true")
    ap.add_argument("--no-c", action="store_true")
    ap.add_argument("--no-callgrind", action="store_true")
    ap.add_argument("--check", action="store_true",
                    help="only run each program once for each peer and compare the outputs")
    args = ap.parse_args()
    if args.check:
        args.runs, args.basic_runs, args.startup_runs, args.no_callgrind = 1, 1, 1, True

    peers = [Peer("kel", "kel", "kel", [args.kel])]
    if args.python:
        peers.append(Peer("py", "python3", "py", [args.python]))
    if args.lua and not args.no_lua:
        peers.append(Peer("lua", "lua5.4", "lua", [args.lua]))
    if args.basic and not args.no_basic:
        peers.append(Peer("bas", "bwbasic", "bas", [args.basic]))
    if not args.no_c and shutil.which("gcc"):
        peers.append(Peer("c", "C", "c", []))
    runs_of = {"kel": args.runs, "py": args.runs, "lua": args.runs, "bas": args.basic_runs, "c": args.runs}
    benchmarks = BENCHMARKS
    if args.only:
        wanted = args.only.split(",")
        benchmarks = [b for b in BENCHMARKS if b.name in wanted]
    callgrind = not args.no_callgrind and shutil.which("valgrind") is not None

    workdir = tempfile.mkdtemp(prefix="kel-bench-")
    failures = []
    rows = []
    try:
        for b in benchmarks:
            name = b.name
            full = default_repeat(name)
            repeat = max(1, int(full / args.scale))
            scaled = repeat != full
            expected = stored_expected(name, repeat, scaled)
            mine = [p for p in peers if has_program(name, p.ext)]
            paths = {p.key: write_program(workdir, name, p.ext, repeat) for p in mine}
            argv = {p.key: p.command + [paths[p.key]] for p in mine}
            argv["kel"] = [args.kel] + b.kel_args + [paths["kel"]]
            if "c" in paths:
                argv["c"] = [compile_c(paths["c"])]
            stdin = write_input(workdir, name, repeat)
            times = {p.key: [] for p in mine}
            memory = {p.key: 0 for p in mine}
            outputs = {}
            print(f"{name}: {b.title} (r={repeat})", file=sys.stderr, flush=True)
            for round_no in range(max(runs_of[p.key] for p in mine)):
                for p in mine:
                    if round_no >= runs_of[p.key]:
                        continue
                    elapsed, rss, out, status = run_once(argv[p.key], args.peakrss, stdin)
                    if round_no == 0:
                        outputs[p.key] = program_output(p.key, out) if status == 0 else None
                    times[p.key].append(elapsed)
                    memory[p.key] = max(memory[p.key], rss)
            # kel's output is the reference every twin must give byte for
            # byte; kel's itself must be the stored one where there is one.
            reference = outputs.get("kel")
            if reference is None:
                failures.append(f"{name}: kel did not run to its end banner")
            elif expected is not None and reference != expected:
                failures.append(f"{name}: kel's output is not the expected one")
            for p in mine:
                if p.key != "kel" and reference is not None and not same_as_reference(p.key, outputs[p.key], reference):
                    failures.append(f"{name}: {p.title}'s output differs from kel's")
            median = {k: statistics.median(v) if v else None for k, v in times.items()}
            row = {"name": name, "median": median, "memory": memory, "lines": None, "ipl": None,
                   "generated": b.generate is not None}
            if args.linecount:
                row["lines"] = count_lines(args.linecount, paths["kel"], stdin)
                if callgrind and row["lines"]:
                    cg_repeat = b.cg_repeat or repeat
                    small = write_program(workdir, name, "kel", cg_repeat, "-cg")
                    small_input = write_input(workdir, name, cg_repeat, "-cg")
                    instructions = callgrind_instructions([args.kel] + b.kel_args + [small], small_input)
                    small_lines = count_lines(args.linecount, small, small_input)
                    if instructions and small_lines:
                        row["ipl"] = instructions / small_lines
            rows.append(row)

        # Start-up: the one-line program, many runs.
        hello = {p.key: [] for p in peers if has_program("hello", p.ext)}
        hello_mem = {k: 0 for k in hello}
        hello_paths = {p.key: write_program(workdir, "hello", p.ext, None) for p in peers if p.key in hello}
        with open(os.path.join(PROGRAMS, "hello.expected"), "rb") as f:
            hello_expected = f.read()
        for round_no in range(args.startup_runs):
            for p in peers:
                if p.key not in hello:
                    continue
                elapsed, rss, out, status = run_once(p.command + [hello_paths[p.key]], args.peakrss)
                if round_no == 0 and (status != 0 or not same_as_reference(p.key, program_output(p.key, out),
                                                                           hello_expected)):
                    failures.append(f"hello: {p.title} gave a wrong output")
                hello[p.key].append(elapsed)
                hello_mem[p.key] = max(hello_mem[p.key], rss)
        hello_instructions = callgrind_instructions([args.kel, hello_paths["kel"]]) if callgrind else None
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
        line = [row["name"]] + [fmt_seconds(m.get(k)) for k in keys]
        line += [fmt_ratio(m["kel"], m.get(k)) for k in keys if k != "kel"]
        lines = row["lines"]
        line += [fmt_count(lines), fmt_count(lines / m["kel"] if lines else None),
                 "-" if row["ipl"] is None else f"{row['ipl']:.0f}"]
        line += [fmt_mib(row["memory"].get(k)) for k in keys]
        table.append(line)
    hm = {k: statistics.median(v) for k, v in hello.items()}
    line = ["hello (start-up)"] + [fmt_seconds(hm.get(k)) for k in keys]
    line += [fmt_ratio(hm["kel"], hm.get(k)) for k in keys if k != "kel"]
    line += ["1", "-", "-"] + [fmt_mib(hello_mem.get(k)) for k in keys]
    table.append(line)
    print_table(table)
    timed = ", ".join(titles[k] + (" (gcc -O2)" if k == "c" else "") for k in keys if k != "bas")
    basic = f", {args.basic_runs} of bwbasic" if "bas" in keys else ""
    print(f"\nMedians of {args.runs} runs of {timed}{basic}, "
          f"the runs of all of them interleaved; start-up: median of {args.startup_runs} runs. Lines: lines "
          "kel executes (a loop header run again by its кцикл counts as a line). Instructions per line: "
          "callgrind, on the same program with a smaller repeat count. Memory: peak resident set.")
    if hello_instructions:
        print(f"Start-up: {hello_instructions / 1000:.1f} thousand instructions (callgrind, hello).")

    # Where kel stands against its goals.
    print("\nGoals:")
    for key, bound in GOALS.items():
        if key not in keys:
            continue
        ratios = [(row["name"], row["median"]["kel"] / row["median"][key]) for row in rows
                  if row["median"].get(key)]
        if not ratios:
            continue
        missed = [f"{n} {r:.2f}" for n, r in ratios if r > bound]
        worst = max(ratios, key=lambda nr: nr[1])
        print(f"  kel/{titles[key]} at most {bound}: " + ("met" if not missed else
              f"not met on {len(missed)} of {len(ratios)}: " + ", ".join(missed)) +
              f" (worst {worst[0]} {worst[1]:.2f})")
    # The distance: how many times faster kel must run each benchmark to
    # meet every ratio goal there.
    needed = []
    for row in rows:
        m = row["median"]
        factor = max([m["kel"] / m[k] / bound for k, bound in GOALS.items() if k in keys and m.get(k)] or [0])
        if factor > 1:
            needed.append(f"{row['name']} {factor:.2f}")
    if needed:
        print("  kel must run this many times faster to meet them: " + ", ".join(needed))
    startup = hm["kel"]
    print(f"  start-up at most {STARTUP_GOAL_S * 1000:.1f} ms: {'met' if startup <= STARTUP_GOAL_S else 'not met'} "
          f"({startup * 1000:.2f} ms)")
    small = [(row["name"], row["memory"]["kel"]) for row in rows if not row["generated"]] + [("hello", hello_mem["kel"])]
    over = [f"{n} {fmt_mib(k)}" for n, k in small if k >= MEMORY_GOAL_KIB]
    print(f"  peak memory under {MEMORY_GOAL_KIB / 1024:.1f} MiB for the hand-written programs: " +
          ("met" if not over else "not met: " + ", ".join(over)) +
          f" (largest {fmt_mib(max(k for _, k in small))} MiB)")
    if failures:
        print("\nWRONG OUTPUT:\n  " + "\n  ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
