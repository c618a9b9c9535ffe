/* The game of life on a 14 by 14 grid inside a border of empty cells, in one
   array of 16 by 16 cells: neighbours by index arithmetic. Every number is a
   double, as in kel; int() is a cast to an integer. */
#include <stdio.h>

int main(void) {
    double r = 200;
    double a[256] = {0}, b[256] = {0};
    double x = 1, n = 0;
    for (double k = 1; k <= r; k = k + 1) {
        for (double i = 1; i <= 14; i = i + 1) {
            for (double j = 1; j <= 14; j = j + 1) {
                x = x * 75 + 74;
                x = x - (double)(long long)(x / 65537) * 65537;
                a[(int)(i * 16 + j)] = 0;
                if (x < 21846) a[(int)(i * 16 + j)] = 1;
            }
        }
        for (double g = 1; g <= 40; g = g + 1) {
            for (double i = 1; i <= 14; i = i + 1) {
                for (double j = 1; j <= 14; j = j + 1) {
                    double p = i * 16 + j;
                    int q = (int)p;
                    double s = a[q - 17] + a[q - 16] + a[q - 15] + a[q - 1] + a[q + 1] + a[q + 15] + a[q + 16] + a[q + 17];
                    b[q] = 0;
                    if (s == 3) b[q] = 1;
                    if (s == 2) b[q] = a[q];
                }
            }
            n = 0;
            for (double p = 17; p <= 238; p = p + 1) {
                a[(int)p] = b[(int)p];
                n = n + b[(int)p];
            }
        }
        printf("%.0f %.0f\n", k, n);
    }
    return 0;
}
