# The digits of each number as a string built with one-character substrings,
# reversed by putting each character in front; palindromes counted.
def main():
    r = 200000
    d = "0123456789"
    c = 0
    for k in range(1, r + 1):
        q = k
        s = ""
        while q > 0:
            p = 1 + q - int(q / 10) * 10
            s = d[p - 1:p] + s
            q = int(q / 10)
        t = ""
        for i in range(1, len(s) + 1):
            t = s[i - 1:i] + t
        if t == s:
            c = c + 1
    print(c, s, t)


main()
