# Reading r numbers, one a line, with their sum, largest and smallest.
def fmt(x):
    return ("%.11f" % x).rstrip("0").rstrip(".")


def main():
    r = 1000000
    s = 0
    a = 0
    b = 0
    for i in range(1, r + 1):
        x = float(input())
        s = s + x
        if x > a:
            a = x
        if x < b:
            b = x
    print("сумма " + fmt(s) + ", наибольшее " + fmt(a) + ", наименьшее " + fmt(b))


main()
