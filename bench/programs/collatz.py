# Collatz sequences of 1 to r in while loops with comparisons and logical operators.
def main():
    r = 20000
    m = 0
    b = 0
    t = 0
    n = 1
    while n <= r:
        x = n
        c = 0
        while x > 1 and c < 1000:
            h = int(x / 2)
            if h * 2 == x:
                x = h
            else:
                x = x * 3 + 1
            c = c + 1
        if c > m and x == 1 or n == 1:
            m = c
            b = n
        t = t + c
        n = n + 1
    print(b, m, t)


main()
