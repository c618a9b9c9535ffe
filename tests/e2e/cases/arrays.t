Array declarations and elements, with every bound check.
### a numeric array: elements start at 0 and are reached by index
[a(1..5)]
a(1):=10
a(5):=50
вывод(a(1),",",a(3),",",a(5))
>>>
10,0,50
### a string array of 256 elements, stored under its name without $
[t$(0..255)]
t$(0):="first"
t$(255):="last"
вывод(t$(0),"-",t$(255),"-",t$(7),"-")
>>>
first-last--
### an array declared after нач
нач [b$(1..3)]
b$(2):="x"
вывод(b$(2))
>>>
x
### a fractional index is truncated toward zero
[a(1..3)]
a(2.9):=7
вывод(a(2),a(1.9))
>>>
70
### indexes outside the bounds
[a(1..3)]
вывод(a(0))
>>> error
Ошибка в строке 2: Индекс вне диапазона
###
[a(1..3)]
вывод(a(4))
>>> error
Ошибка в строке 2: Индекс вне диапазона
###
[a(1..3)]
вывод(a(-0.5))
>>> error
Ошибка в строке 2: Индекс вне диапазона
###
[a(1..5)]
a(6):=1
>>> error
Ошибка в строке 2: Индекс вне диапазона
###
[a(1..5)]
a(1e20):=1
>>> error
Ошибка в строке 2: Индекс вне диапазона
### bounds that cannot be declared
[a(1..1)]
>>> error
Ошибка в строке 1: Индекс вне диапазона
###
[a(5..1)]
>>> error
Ошибка в строке 1: Индекс вне диапазона
###
[a(0..256)]
>>> error
Ошибка в строке 1: Индекс вне диапазона
###
[a(255..255)]
>>> error
Ошибка в строке 1: Индекс вне диапазона
###
[a(-1..3)]
>>> error
Ошибка в строке 1: Индекс вне диапазона
###
[a(1.5..3)]
>>> error
Ошибка в строке 1: Индекс вне диапазона
###
[a(1..1e20)]
>>> error
Ошибка в строке 1: Индекс вне диапазона
### written bounds only; leading blanks of a bound are skipped
[a(1.0..3)]
[b( 1..5)]
[c(1E1..2E1)]
a(3):=1
b(5):=2
c(20):=3
вывод(a(3),b(5),c(20))
>>>
123
### a name in the bounds is a bad bound
[a(n..3)]
>>> error
Ошибка в строке 1: Плохой индекс
### a blank after a bound is a bad bound
[a(1 ..5)]
>>> error
Ошибка в строке 1: Плохой индекс
### a line declares one array
[a(1..3)] [b(1..3)]
>>> error
Ошибка в строке 1: Плохой индекс
### the declaration's own messages
[a(1,5)]
>>> error
Ошибка в строке 1: Не заданы нач. и кон. индексы массива
###
[a]
>>> error
Ошибка в строке 1: Не заданы индексы массива
###
нач a(1..5)]
>>> error
Ошибка в строке 1: Пропущена откр. кв. скобка
###
[a(1..5)
>>> error
Ошибка в строке 1: Пропущена закр. кв. скобка
###
[a(1..5]
>>> error
Ошибка в строке 1: Пропущена закрывающая скобка
### declaring again makes a fresh array that hides the old one
[a(1..3)]
a(3):=5
[a(1..9)]
вывод(a(3))
a(9):=1
вывод(a(9))
>>>
0
1
### a variable and an array of the same name are different things
x:=1
[x(1..3)]
x(1):=2
вывод(x,x(1))
>>>
12
### a name of more than 5 characters cannot be declared
[abcdef(1..3)]
>>> error
Ошибка в строке 1: Слишком длинное имя abcdef
###
[abcde$(1..3)]
[abcdef$(1..3)]
>>> error
Ошибка в строке 2: Слишком длинное имя abcdef$
### names are not tested otherwise: an empty name, a blank in front
[(1..3)]
[ a(1..3)]
вывод(1)
>>>
1
### element assignments need a declared array
a(3):=1
>>> error
Ошибка в строке 1: Не определен массив a
###
s$(1):="x"
>>> error
Ошибка в строке 1: Не определен строковой массив s
### an array declared in a loop many times
цикл от i:=1 до 1000
  [big$(0..255)]
  big$(255):="x"
кцикл
вывод(big$(255),i)
>>>
x1001
