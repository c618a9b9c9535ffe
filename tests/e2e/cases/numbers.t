Numbers as вывод writes them: 11 significant digits, at most 11 decimals,
trailing zeros and point removed, never an exponent.
### whole numbers, fractions and signs
вывод(10)
вывод(1/4)
вывод(0)
вывод(-2.5)
вывод(2^10)
>>>
10
0.25
0
-2.5
1024
### thirds round half up at the eleventh digit
вывод(1/3)
вывод(2/3)
вывод(10/3)
вывод(0.1+0.2)
>>>
0.33333333333
0.66666666667
3.3333333333
0.3
### large numbers keep 11 significant digits and no exponent
вывод(123456789012345)
вывод(1e20)
вывод(12.3456789012345)
вывод(99999999999.5)
>>>
123456789010000
100000000000000000000
12.345678901
100000000000
### small numbers keep at most 11 decimals; the sign stays without digits; 5e-12 is held just below itself
вывод(1e-11)
вывод(4e-12)
вывод(-1e-13)
вывод(6e-12)
вывод(5e-12)
>>>
0.00000000001
0
-0
0.00000000001
0
### written numbers
вывод(5.)
вывод(1e3)
вывод(1E+05)
вывод(2.5e-3)
вывод(1e38)
вывод(1e-50)
>>>
5
1000
100000
0.0025
100000000000000000000000000000000000000
0
### a number too large to write is a bad number
вывод(1e39)
>>> error
Ошибка в строке 1: Плохое число
### an exponent beyond 63 is a bad number
вывод(1e64)
>>> error
Ошибка в строке 1: Плохое число
### a result beyond the largest number is an overflow
x:=1e38
вывод(x*10)
>>> error
Ошибка в строке 2: Переполнение
### results below the smallest number become 0
x:=1e-38
вывод(x*x)
вывод(exp(-100))
>>>
0
0
### exp overflows only where the true result does
вывод(exp(88)>1e38)
вывод(exp(89))
>>> error
1
Ошибка в строке 2: Переполнение
