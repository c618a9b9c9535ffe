# Building strings from one-character substrings, reversing and comparing them.
def main():
    r = 2000
    d = "0123456789abcdefghijklmnopqrstuvwxyz"
    for k in range(1, r + 1):
        s = ""
        for i in range(1, 201):
            s = s + d[i - int(i / 36) * 36:][:1]
        n = len(s)
        t = ""
        for i in range(n, 0, -1):
            t = t + s[i - 1:i]
        c = 0
        for i in range(1, n + 1):
            if t[i - 1:i] == s[n - i:n - i + 1]:
                c = c + 1
    print(c, n, t[0:12])


main()
