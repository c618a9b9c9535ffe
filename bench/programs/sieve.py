# The sieve of primes below 256, repeated r times.
def main():
    r = 5000
    p = [0] * 256
    c = 0
    for k in range(1, r + 1):
        for i in range(2, 256):
            p[i] = 1
        for i in range(2, 16):
            if p[i] == 1:
                for j in range(i * i, 256, i):
                    p[j] = 0
        c = 0
        for i in range(2, 256):
            c = c + p[i]
    print(c)


main()
