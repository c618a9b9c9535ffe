# Counting the characters of a text by kind, and its words.
def main():
    r = 3000
    t = "The quick brown fox jumps over the lazy dog, then Counts Every letter: "
    t = t + "vowels, consonants, capitals and spaces. Pack my box with five dozen "
    t = t + "liquor jugs! How vexingly quick daft zebras jump (42 times)."
    n = len(t)
    for k in range(1, r + 1):
        v = 0
        w = 0
        u = 0
        p = 0
        o = 0
        b = 0
        for i in range(1, n + 1):
            c = t[i - 1:i]
            if c == " ":
                p = p + 1
            else:
                if i == 1:
                    b = b + 1
                else:
                    if t[i - 2:i - 1] == " ":
                        b = b + 1
                if c >= "a" and c <= "z":
                    if c == "a" or c == "e" or c == "i" or c == "o" or c == "u":
                        v = v + 1
                    else:
                        w = w + 1
                else:
                    if c >= "A" and c <= "Z":
                        u = u + 1
                    else:
                        o = o + 1
    print("знаков " + str(n) + ", гласных " + str(v) + ", согласных " + str(w) + ", заглавных " + str(u))
    print("пробелов " + str(p) + ", других " + str(o) + ", слов " + str(b))


main()
