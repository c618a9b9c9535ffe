REM Building strings from one-character substrings, reversing and comparing them.
r = 2000
d$ = "0123456789abcdefghijklmnopqrstuvwxyz"
FOR k = 1 TO r
s$ = ""
FOR i = 1 TO 200
s$ = s$ + MID$(d$, 1 + i - INT(i / 36) * 36, 1)
NEXT i
n = LEN(s$)
t$ = ""
FOR i = n TO 1 STEP -1
t$ = t$ + MID$(s$, i, 1)
NEXT i
c = 0
FOR i = 1 TO n
IF MID$(t$, i, 1) = MID$(s$, n + 1 - i, 1) THEN
c = c + 1
END IF
NEXT i
NEXT k
PRINT c; n; " "; MID$(t$, 1, 12)
SYSTEM
