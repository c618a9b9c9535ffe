REM Collatz sequences of 1 to r in while loops with comparisons and logical operators.
r = 20000
m = 0
b = 0
t = 0
n = 1
WHILE n <= r
x = n
c = 0
WHILE x > 1 AND c < 1000
h = INT(x / 2)
IF h * 2 = x THEN
x = h
ELSE
x = x * 3 + 1
END IF
c = c + 1
WEND
IF c > m AND x = 1 OR n = 1 THEN
m = c
b = n
END IF
t = t + c
n = n + 1
WEND
PRINT b; m; t
SYSTEM
