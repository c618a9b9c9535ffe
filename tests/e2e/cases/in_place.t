The shorter ways the forms take where their parts are read in place (loop
re-entries, + - * / and comparisons of variables, elements, strings extended
by themselves) and the cases where they must take the whole way; the outputs
are those of the core before the shorter ways.
### a counted loop with a fractional step: its re-entries round
s:=0
цикл от x:=0 до 1 шаг 0.1
  s:=s+1
кцикл
вывод(s," ",x)
>>>
10 1
### a loop variable beyond 2^40: the sum is rounded on each re-entry
цикл от x:=1099511627770 до 1099511627790
  y:=x
кцикл
вывод(y," ",x)
>>>
1099511627800 1099511627800
### a negative step
s:=0
цикл от i:=10 до 1 шаг -3
  s:=s*10+i
кцикл
вывод(s," ",i)
>>>
10741 -2
### a step variable changed by the body is read again on each re-entry
h:=1
s:=0
цикл от i:=1 до 100 шаг h
  h:=h+1
  s:=s+i
кцикл
вывод(s," ",i," ",h)
>>>
455 105 14
### the body changes the loop variable
s:=0
цикл от i:=1 до 20
  i:=i+2
  s:=s+i
кцикл
вывод(s," ",i)
>>>
84 22
### a limit variable changed by the body is read again on each re-entry
n:=5
s:=0
цикл от i:=1 до n
  n:=n-1
  s:=s+i
кцикл
вывод(s," ",i," ",n)
>>>
6 4 2
### a limit computed from the outer loop's variable
[a(0..9)]
цикл от i:=0 до 9
  цикл от j:=0 до i-1
    a(i):=a(i)+j
  кцикл
кцикл
вывод(a(0),a(5),a(9))
>>>
01036
### a limit expression
s:=0
n:=10
цикл от i:=1 до n*2-1
  s:=s+i
кцикл
вывод(s)
>>>
190
### an element stored past its array's end in a loop
[a(0..3)]
цикл от i:=0 до 5
  a(i):=i
кцикл
>>> error
Ошибка в строке 3: Индекс вне диапазона
### fractional indexes of elements stored and read
[a(0..3)]
i:=2.7
a(i):=5
a(-0.9):=4
вывод(a(0),a(2),a(i+0.5))
>>>
450
### an array declared again is found again by the forms that kept the old one
[a(0..3)]
цикл от k:=1 до 3
  a(1):=a(1)+k
  вывод(a(1))
  [a(0..3)]
кцикл
>>>
1
2
3
### quotients that are Numbers as they stand and quotients that round
x:=0
цикл от i:=1 до 7
  x:=x+1/i
  y:=i/2
кцикл
вывод(x," ",y," ",1/3," ",2/0.5)
>>>
2.5928571429 3.5 0.33333333333 4
### division by zero of variables
z:=0
x:=5
вывод(x/z)
>>> error
Ошибка в строке 3: Деление на ноль
### a string variable extended by itself, read again by later items
s$:="ab"
цикл от k:=1 до 3
  s$:=s$+s$+подстр(s$,2,1)
кцикл
вывод(s$," ",длина(s$))
>>>
ababbababbbababbababbbb 23
### a string variable extended past 255 characters, then copied and extended
s$:=""
цикл от k:=1 до 300
  s$:=s$+подстр("0123456789",1+k-int(k/10)*10,1)
кцикл
t$:=s$
t$:=t$+"x"
вывод(длина(t$)," ",подстр(t$,250,10))
>>>
255 012345
### an error in an item after the variable being extended
s$:="a"
цикл от k:=1 до 2
  s$:=s$+"b"
кцикл
s$:=s$+подстр(s$,1)
>>> error
Ошибка в строке 5: Не хватает параметров
### a string element extended by itself
[a$(0..3)]
a$(1):="x"
цикл от k:=1 до 3
  a$(1):=a$(1)+"y"
кцикл
вывод(a$(1))
>>>
xyyy
### comparisons of elements, one index computed
[a(0..9)]
x:=7
цикл от i:=0 до 9
  x:=x*75+74
  x:=x-int(x/65537)*65537
  a(i):=x
кцикл
c:=0
цикл от i:=0 до 8
  если a(i)>a(i+1) то
    c:=c+1
  кесли
кцикл
вывод(c," ",a(3))
>>>
4 21105
### sums and products that round, and a difference that is zero
x:=0.1
y:=0.2
цикл от i:=1 до 3
  x:=x+y
  y:=y*1.1
кцикл
вывод(x," ",y," ",x-y," ",x*y)
>>>
0.762 0.2662 0.4958 0.2028444
### zero results take the whole way
x:=5
y:=x-x
z:=y*3
вывод(y,z,0*-1)
>>> error
00
Ошибка в строке 4: Синтаксическая ошибка
### an undeclared array stored into in a loop
цикл от i:=1 до 3
  b(i):=1
кцикл
>>> error
Ошибка в строке 2: Не определен массив b
### an unknown variable in a loop body
цикл от i:=1 до 3
  s:=s+q
кцикл
>>> error
Ошибка в строке 2: Не найдена переменная s
### an element out of range inside a comparison, its other index a sum
[a(0..3)]
цикл от i:=0 до 4
  если a(i)<a(i+1) то
    вывод(i)
  кесли
  a(i):=i
кцикл
>>> error
Ошибка в строке 3: Индекс вне диапазона
### elements in a comparison and a sum after their array is declared again
[a(0..3)]
a(1):=5
цикл от k:=1 до 2
  вывод(a(1)>a(0),a(1)+a(0))
  [a(0..3)]
кцикл
>>>
15
00
### an element indexed by a difference in a sum
[p(0..3)]
p(2):=7
c:=1
цикл от i:=1 до 4
  c:=c+p(i-1)
  вывод(c)
кцикл
>>>
1
1
8
8
