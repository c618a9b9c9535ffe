# Ten `if` blocks one inside the other: each number from 0 to 999 is counted
# by the depth it reaches, the thresholds 1, 101, ..., 901 one a level.
def main():
    r = 2000
    c = [0] * 12
    for k in range(1, r + 1):
        for n in range(0, 1000):
            x = n * 37 + k
            x = x - int(x / 1000) * 1000
            if x >= 1:
                if x >= 101:
                    if x >= 201:
                        if x >= 301:
                            if x >= 401:
                                if x >= 501:
                                    if x >= 601:
                                        if x >= 701:
                                            if x >= 801:
                                                if x >= 901:
                                                    c[11] = c[11] + 1
                                                else:
                                                    c[10] = c[10] + 1
                                            else:
                                                c[9] = c[9] + 1
                                        else:
                                            c[8] = c[8] + 1
                                    else:
                                        c[7] = c[7] + 1
                                else:
                                    c[6] = c[6] + 1
                            else:
                                c[5] = c[5] + 1
                        else:
                            c[4] = c[4] + 1
                    else:
                        c[3] = c[3] + 1
                else:
                    c[2] = c[2] + 1
            else:
                c[1] = c[1] + 1
    for i in range(1, 12):
        print(i, c[i])


main()
