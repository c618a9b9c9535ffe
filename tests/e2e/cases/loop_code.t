Counted and "пока" loops whose bodies run as code (assignments of numbers,
"если" blocks with or without "иначе"), and the places where the code
hands a line to the main loop: an error, a value to be rounded, a record
not found yet, an array declared again, a block left open, a skip not
made yet; the outputs are those of the core before the code.
### an element out of range inside an open если block of a loop run as code
[a(0..5)]
s:=0
цикл от i:=0 до 9
  если i>2 то
    a(i):=i
    s:=s+i
  кесли
кцикл
вывод(s)
>>> error
Ошибка в строке 5: Индекс вне диапазона
### a sum that leaves the exact range in the middle of the loop is rounded from there on
x:=1099511627770
s:=0
цикл от i:=1 до 12
  x:=x+1
  s:=s+x*3
кцикл
вывод(x," ",s)
>>>
1099511627800 39582418600000
### division by zero on a later pass
s:=0
цикл от i:=-3 до 3
  s:=s+12/i
кцикл
вывод(s)
>>> error
Ошибка в строке 3: Деление на ноль
### a variable first stored on a later pass
s:=0
цикл от i:=1 до 10
  если i>5 то
    t:=i*2
  кесли
  s:=s+i
кцикл
вывод(s," ",t)
>>>
55 20
### a variable not yet stored, read on a later pass
s:=0
цикл от i:=1 до 10
  если i=4 то
    s:=z+1
  кесли
кцикл
вывод(s)
>>> error
Ошибка в строке 4: Не найдена переменная z
### an array declared again is found again by the loop inside
s:=0
цикл от k:=1 до 3
  [a(0..3)]
  цикл от i:=0 до 3
    s:=s+a(i)
    a(i):=i*k
  кцикл
  вывод(s," ",a(3))
кцикл
>>>
0 3
0 6
0 9
### nested blocks whose inner condition turns false only after some passes
c:=0
d:=0
цикл от i:=1 до 30
  если i<25 то
    c:=c+1
    если i>20 то
      d:=d+i
    кесли
  кесли
кцикл
вывод(c," ",d)
>>>
24 90
### "и", "или", "int", "sign", negation and comparisons as values
s:=0
цикл от i:=-5 до 5
  x:=-i
  s:=s+sign(x)*int(i/2)+(i>0 и i<3)+(i=0 или i=5)
кцикл
вывод(s," ",x)
>>>
-8 -5
### a limit that fails on a later re-entry reports on the header's line
s:=0
цикл от i:=1 до 10/(5-i)
  s:=s+i
кцикл
вывод(s)
>>> error
Ошибка в строке 2: Деление на ноль
### a product of zero and a negative number
цикл от i:=1 до 3
  x:=0*(-i)
  y:=-x
  z:=x-0
кцикл
вывод(x," ",y," ",z," ",1/(x+1))
>>>
0 0 0 1
### fractional and negative indexes cut toward zero
[a(0..4)]
цикл от i:=0 до 9
  a(i/2):=a(i/2)+i
  a(-i/20):=a(-i/20)+1
кцикл
вывод(a(0)," ",a(1)," ",a(4)," ",a(-0.5))
>>>
11 5 17 11
### a loop left through an "если" whose block holds its "кцикл"
s:=0
цикл от i:=1 до 5
  s:=s+i
  если i>3 то
кцикл
кесли
вывод(s)
>>> error
Ошибка в строке 5: Конец без начала
### a false "если" whose "кесли" lies after the loop's "кцикл"
s:=0
цикл от i:=1 до 5
  s:=s+i
  если i>3 то
    s:=s+100
кцикл
кесли
вывод(s," ",i)
>>> error
Ошибка в строке 6: Конец без начала
### a counted loop with an empty body and a step read from a variable
h:=0.25
цикл от i:=1 до 3 шаг h
кцикл
вывод(i)
>>>
3.25
### a bubble sort as code: the comparison, the swap and the re-entry with a computed limit
[a(0..9)]
x:=7
цикл от i:=0 до 9
  x:=x*75+74
  x:=x-int(x/65537)*65537
  a(i):=x
кцикл
цикл от i:=9 до 1 шаг -1
  цикл от j:=0 до i-1
    если a(j)>a(j+1) то
      t:=a(j)
      a(j):=a(j+1)
      a(j+1):=t
    кесли
  кцикл
кцикл
вывод(a(0)," ",a(5)," ",a(9)," ",t)
>>>
599 33742 44999 10061
### a stored value whose 40-bit rounding shows in the loop
s:=0
цикл от i:=1 до 40
  s:=s+1/3
  s:=s*1.5
кцикл
вывод(s)
>>>
11057331.321
### a "пока" loop with "иначе" run as code: the Collatz steps
n:=27
c:=0
пока n>1 и c<1000
  h:=int(n/2)
  если h*2=n то
    n:=h
  иначе
    n:=n*3+1
  кесли
  c:=c+1
кцикл
вывод(c," ",n," ",h)
>>>
111 1 1
### an "иначе" part first reached after the code is made
s:=0
i:=0
пока i<12
  i:=i+1
  если i<8 то
    s:=s+i
  иначе
    s:=s-i*10
  кесли
кцикл
вывод(s," ",i)
>>>
-472 12
### nested blocks in both parts
a:=0
b:=0
i:=0
пока i<20
  i:=i+1
  если i/2=int(i/2) то
    если i>10 то
      a:=a+i
    кесли
  иначе
    если i<5 то
      b:=b+i
    иначе
      b:=b+100
    кесли
  кесли
кцикл
вывод(a," ",b)
>>>
80 804
### an element out of range in the "иначе" part of a "пока" loop
[a(0..9)]
i:=0
пока i<20
  если i<3 то
    a(i):=1
  иначе
    a(i*2):=2
  кесли
  i:=i+1
кцикл
>>> error
Ошибка в строке 7: Индекс вне диапазона
### a condition of "пока" that fails on a later re-entry reports on the header's line
i:=0
пока 10/(4-i)>0
  i:=i+1
кцикл
вывод(i)
>>> error
Ошибка в строке 2: Деление на ноль
### a "пока" loop ended by "или" of two comparisons
x:=1
y:=100
пока x<50 или y>90
  x:=x*2
  y:=y-1
кцикл
вывод(x," ",y)
>>>
1024 90
### two "иначе" of one block
i:=0
пока i<3
  если i=1 то
    i:=i+1
  иначе
    i:=i+1
  иначе
    i:=i+5
  кесли
кцикл
вывод(i)
>>>
3
