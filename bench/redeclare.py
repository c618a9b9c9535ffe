#!/usr/bin/env python3
"""Peak memory and time of programs that declare arrays again and again:
the declaration in a counted loop (numeric arrays; string arrays with every
element filled with 243 characters), a plain "цикл" of it for a second, and
an older array "b" used while "a" is declared again, whose lookups walk the
list of arrays. Memory should stay that of the arrays that can be reached,
and the time of the last program grow in proportion to its passes.

    bench/redeclare.py [KEL] [--runs 3] [--numeric 100000] [--strings 200000]
                       [--seconds 1] [--passes 10000,...,8000000]

KEL defaults to build/release/programs/kel. Each figure is the best of the
runs: the least wall time, the least peak resident memory, both taken by
bench/tools/peakrss.c (built with gcc)."""
import argparse
import os
import subprocess
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

NUMERIC = "цикл от i:=1 до {n}\n[a(0..255)]\nкцикл\n"
# 81 characters written three times: a value of 243 characters, stored into
# every element of every array declared.
STRINGS = ('x$:="' + "x" * 81 + '"\nx$:=x$+x$+x$\n'
           "цикл от i:=1 до {n}\n[s$(0..255)]\nцикл от j:=0 до 255\ns$(j):=x$\nкцикл\nкцикл\n")
PLAIN = "цикл\n[a(0..255)]\nкцикл\n"
OLDER = "[b(0..9)]\nцикл от i:=1 до {n}\n[a(0..255)]\nb(1):=b(1)+1\nкцикл\nвывод(b(1))\n"


def measure(kel, peakrss, path, runs, args=()):
    """The least wall time and peak resident memory of the runs, as the
    peakrss helper measures them (a child forked from this Python process
    would count Python's own pages in its peak)."""
    best_time = best_kib = None
    for _ in range(runs):
        done = subprocess.run([peakrss, kel, *args, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, check=True)
        if "Ошибка".encode("cp866") in done.stdout:
            raise SystemExit(f"{path}: {done.stdout[:200]!r}")
        kib, ns, _ = (int(v) for v in done.stderr.decode().split("\n")[-2].split())
        best_time = ns / 1e9 if best_time is None else min(best_time, ns / 1e9)
        best_kib = kib if best_kib is None else min(best_kib, kib)
    return best_time, best_kib


def write(work, name, text):
    path = os.path.join(work, name + ".kel")
    with open(path, "wb") as f:
        f.write(text.encode("cp866"))
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kel", nargs="?", default=os.path.join(TOP, "build/release/programs/kel"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--numeric", type=int, default=100000, help="passes of the numeric declaration")
    parser.add_argument("--strings", type=int, default=200000, help="passes of the filled string array")
    parser.add_argument("--seconds", default="1", help="the plain loop's --time-limit")
    parser.add_argument("--passes", default="10000,20000,40000,80000,800000,8000000", help="passes of the older array's")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        print("| program | passes | time | peak memory |")
        print("|---------|-------:|-----:|------------:|")
        rows = [
            ("`[a(0..255)]` in a counted loop", write(work, "numeric", NUMERIC.format(n=args.numeric)),
             f"{args.numeric:,}", ()),
            ("`[s$(0..255)]` filled with 243 characters", write(work, "strings", STRINGS.format(n=args.strings)),
             f"{args.strings:,}", ()),
            ("`[a(0..255)]` in a plain `цикл`", write(work, "plain", PLAIN), f"{args.seconds} s",
             ("--time-limit", args.seconds)),
        ]
        for passes in (int(p) for p in args.passes.split(",")):
            rows.append(("`b(1)` of an older `b`, `a` declared again", write(work, f"older{passes}",
                                                                        OLDER.format(n=passes)),
                         f"{passes:,}", ()))
        peakrss = os.path.join(work, "peakrss")
        source = os.path.join(TOP, "bench/tools/peakrss.c")
        if subprocess.run(["gcc", "-O2", "-static", source, "-o", peakrss]).returncode != 0:
            subprocess.run(["gcc", "-O2", source, "-o", peakrss], check=True)
        for name, path, passes, options in rows:
            seconds, kib = measure(args.kel, peakrss, path, args.runs, options)
            print(f"| {name} | {passes} | {seconds:.3f} s | {kib / 1024:.2f} MiB |", flush=True)


if __name__ == "__main__":
    main()
