# Insertion sort of 255 pseudo-random numbers, repeated r times; a(0) holds
# -1 below every number, so the inner loop needs no test of its index.
def main():
    r = 800
    a = [0] * 256
    x = 1
    a[0] = -1
    for k in range(1, r + 1):
        for i in range(1, 256):
            x = x * 75 + 74
            x = x - int(x / 65537) * 65537
            a[i] = x
        for i in range(2, 256):
            v = a[i]
            j = i - 1
            while a[j] > v:
                a[j + 1] = a[j]
                j = j - 1
            a[j + 1] = v
    for i in range(1, 256):
        print(a[i])


main()
