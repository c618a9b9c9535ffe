/* A table of greatest common divisors and least common multiples: for each a,
   the sums over b of gcd(a, b) (Euclid's remainders as x - int(x / y) * y)
   and of lcm(a, b). Every number is a double, as in kel; int() is a cast to
   an integer. */
#include <stdio.h>

int main(void) {
    double r = 1000;
    double a = 1;
    while (a <= r) {
        double g = 0, l = 0, b = 1;
        while (b <= r) {
            double x = a, y = b;
            while (y > 0) {
                double t = x - (double)(long long)(x / y) * y;
                x = y;
                y = t;
            }
            g = g + x;
            l = l + a * b / x;
            b = b + 1;
        }
        printf("%.0f %.0f %.0f\n", a, g, l);
        a = a + 1;
    }
    return 0;
}
