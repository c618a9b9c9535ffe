# A million numbers, five a line: integers, squares, negative quarters and eighths.
def fmt(x):
    return ("%.11f" % x).rstrip("0").rstrip(".")


def main():
    r = 200000
    for i in range(1, r + 1):
        print(fmt(i) + " " + fmt(i * i) + " " + fmt(-i / 4) + " " + fmt(i * 1000 + 7) + " " + fmt(i / 8))


main()
