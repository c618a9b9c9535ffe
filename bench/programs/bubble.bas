REM Bubble sort of 256 pseudo-random numbers, repeated r times.
r = 40
DIM a(255)
x = 1
FOR k = 1 TO r
FOR i = 0 TO 255
x = x * 75 + 74
x = x - INT(x / 65537) * 65537
a(i) = x
NEXT i
FOR i = 255 TO 1 STEP -1
FOR j = 0 TO i - 1
IF a(j) > a(j + 1) THEN
t = a(j)
a(j) = a(j + 1)
a(j + 1) = t
END IF
NEXT j
NEXT i
NEXT k
e = 0
FOR i = 0 TO 254
IF a(i) > a(i + 1) THEN
e = e + 1
END IF
NEXT i
PRINT e; a(0); a(128); a(255); x
SYSTEM
