# The primes below r, printed: a sieve over windows of 256 numbers, crossing
# out the multiples of the primes below the square root of r, which trial
# division finds first.
def main():
    r = 2000000
    q = [0] * 256
    m = [0] * 256
    h = 0
    n = 2
    while n * n < r:
        f = 1
        j = 0
        while j < h:
            p = q[j]
            if p * p > n:
                j = h
            else:
                if n - int(n / p) * p == 0:
                    f = 0
                    j = h
            j = j + 1
        if f == 1:
            q[h] = n
            h = h + 1
        n = n + 1
    c = 0
    o = 0
    while o < r:
        for i in range(0, 256):
            m[i] = 1
        j = 0
        while j < h:
            p = q[j]
            if p * p > o + 255:
                j = h
            else:
                s = p * p
                if s < o:
                    s = int((o + p - 1) / p) * p
                for i in range(s - o, 256, p):
                    m[i] = 0
            j = j + 1
        for i in range(0, 256):
            if m[i] == 1:
                n = o + i
                if n >= 2 and n < r:
                    print(n)
                    c = c + 1
        o = o + 256
    print("простых: " + str(c))


main()
