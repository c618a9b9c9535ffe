REM The sieve of primes below 256, repeated r times.
r = 5000
DIM p(255)
FOR k = 1 TO r
FOR i = 2 TO 255
p(i) = 1
NEXT i
FOR i = 2 TO 15
IF p(i) = 1 THEN
FOR j = i * i TO 255 STEP i
p(j) = 0
NEXT j
END IF
NEXT i
c = 0
FOR i = 2 TO 255
c = c + p(i)
NEXT i
NEXT k
PRINT c
SYSTEM
