# A counted loop summing squares, 10000 passes repeated r times.
def main():
    r = 1000
    s = 0
    for k in range(1, r + 1):
        s = 0
        for i in range(1, 10000 + 1):
            s = s + i * i
    print(s)


main()
