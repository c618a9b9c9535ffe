# Random draws: r shuffles of the numbers 0 to 255 (each step swaps with a
# random place at or below it) and r times 100 throws of two dice, counted by
# their sum. What is printed does not depend on the draws: the shuffled list
# is still a permutation, and every throw was counted once.
import random


def main():
    random.seed(1)
    r = 10000
    a = [0] * 256
    m = [0] * 256
    c = [0] * 13
    for i in range(0, 256):
        a[i] = i
    for k in range(1, r + 1):
        for i in range(255, 0, -1):
            j = int(random.random() * (i + 1))
            t = a[i]
            a[i] = a[j]
            a[j] = t
        for i in range(1, 101):
            d = int(random.random() * 6) + int(random.random() * 6) + 2
            c[d] = c[d] + 1
    s = 0
    for i in range(0, 256):
        m[a[i]] = m[a[i]] + 1
        s = s + a[i]
    f = 0
    for i in range(0, 256):
        if m[i] != 1:
            f = f + 1
    n = 0
    for d in range(2, 13):
        n = n + c[d]
    print("перестановка: сумма " + str(s) + ", повторов и пропусков " + str(f))
    print("бросков: " + str(n))


main()
