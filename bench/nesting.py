#!/usr/bin/env python3
"""Times deeply nested blocks: N counted loops one inside the other (each
"кцикл" jumps back to a header as far above it as it stands below the
innermost one), and N nested "если" for comparison. Time should grow in
proportion to N.

    bench/nesting.py [KEL] [--depths 10000,30000,100000,1000000] [--runs 3]

KEL defaults to build/release/programs/kel."""
import argparse
import os
import subprocess
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def nested_loops(depth):
    return ("цикл от i:=1 до 1\n" * depth) + ("кцикл\n" * depth) + "вывод(i)\n"


def nested_ifs(depth):
    return ("если 1 то\n" * depth) + ("кесли\n" * depth) + "вывод(1)\n"


def best_time(kel, path, runs):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run([kel, path], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, check=True)
        elapsed = time.perf_counter() - start
        if "Ошибка".encode("cp866") in done.stdout:
            raise SystemExit(f"{path}: {done.stdout[:200]!r}")
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kel", nargs="?", default=os.path.join(TOP, "build/release/programs/kel"))
    parser.add_argument("--depths", default="10000,30000,100000,1000000")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    depths = [int(d) for d in args.depths.split(",")]
    print(f"| depth | nested loops | nested если |")
    print(f"|------:|-------------:|------------:|")
    with tempfile.TemporaryDirectory() as work:
        for depth in depths:
            row = [f"{depth:,}"]
            for name, make in (("loops", nested_loops), ("ifs", nested_ifs)):
                path = os.path.join(work, f"{name}{depth}.kel")
                with open(path, "wb") as f:
                    f.write(make(depth).encode("cp866"))
                row.append(f"{best_time(args.kel, path, args.runs):.3f} s")
            print("| " + " | ".join(row) + " |", flush=True)


if __name__ == "__main__":
    main()
