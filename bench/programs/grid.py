# The game of life on a 14 by 14 grid inside a border of empty cells, in one
# list of 16 by 16 cells: neighbours by index arithmetic.
def main():
    r = 200
    a = [0] * 256
    b = [0] * 256
    x = 1
    n = 0
    for k in range(1, r + 1):
        for i in range(1, 15):
            for j in range(1, 15):
                x = x * 75 + 74
                x = x - int(x / 65537) * 65537
                a[i * 16 + j] = 0
                if x < 21846:
                    a[i * 16 + j] = 1
        for g in range(1, 41):
            for i in range(1, 15):
                for j in range(1, 15):
                    p = i * 16 + j
                    s = a[p - 17] + a[p - 16] + a[p - 15] + a[p - 1] + a[p + 1] + a[p + 15] + a[p + 16] + a[p + 17]
                    b[p] = 0
                    if s == 3:
                        b[p] = 1
                    if s == 2:
                        b[p] = a[p]
            n = 0
            for p in range(17, 239):
                a[p] = b[p]
                n = n + b[p]
        print(k, n)


main()
