# Bubble sort of 256 pseudo-random numbers, repeated r times.
def main():
    r = 40
    a = [0] * 256
    x = 1
    for k in range(1, r + 1):
        for i in range(0, 256):
            x = x * 75 + 74
            x = x - int(x / 65537) * 65537
            a[i] = x
        for i in range(255, 0, -1):
            for j in range(0, i):
                if a[j] > a[j + 1]:
                    t = a[j]
                    a[j] = a[j + 1]
                    a[j + 1] = t
    e = 0
    for i in range(0, 255):
        if a[i] > a[i + 1]:
            e = e + 1
    print(e, a[0], a[128], a[255], x)


main()
