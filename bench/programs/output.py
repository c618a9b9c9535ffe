# Formatting a million numbers, one a line.
def main():
    r = 1000000
    for i in range(1, r + 1):
        print(("%.11f" % (i / 8)).rstrip("0").rstrip("."))


main()
