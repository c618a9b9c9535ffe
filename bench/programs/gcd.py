# A table of greatest common divisors and least common multiples: for each a,
# the sums over b of gcd(a, b) (Euclid's remainders as x - int(x / y) * y)
# and of lcm(a, b).
def main():
    r = 1000
    a = 1
    while a <= r:
        g = 0
        l = 0
        b = 1
        while b <= r:
            x = a
            y = b
            while y > 0:
                t = x - int(x / y) * y
                x = y
                y = t
            g = g + x
            l = l + a * b // x
            b = b + 1
        print(a, g, l)
        a = a + 1


main()
