REM A counted loop summing squares, 10000 passes repeated r times.
r = 1000
FOR k = 1 TO r
s = 0
FOR i = 1 TO 10000
s = s + i * i
NEXT i
NEXT k
PRINT s
SYSTEM
