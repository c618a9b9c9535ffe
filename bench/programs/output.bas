REM Formatting a million numbers, one a line.
r = 1000000
FOR i = 1 TO r
PRINT i / 8
NEXT i
SYSTEM
