вывод and запрос.
### items follow one another, the line end comes last
x:=2.5
вывод("x=",x)
вывод("a",1,"b")
вывод()
вывод(1)
>>>
x=2.5
a1b

1
### an empty item ends the list
a:=1
b:=2
вывод(a,,b)
>>>
1
### a blank after a comma begins the next item
x:=1
y:=2
вывод(x, y)
>>> error
1
Ошибка в строке 3: Синтаксическая ошибка
### a closing bracket too many in the list
вывод(1),2)
>>> error
Ошибка в строке 1: Пропущена открывающая скобка
### запрос reads numbers and strings after their prompts
запрос("Имя: ",n$,"Возраст: ",v)
вывод(n$," ",v+1)
<<<
Маша
12
>>>
Имя: Возраст: Маша 13
### a bad number is asked for again
запрос("x=",x)
вывод(x*2)
<<<
abc
1,5
12 
12
>>>
x=Ошибка, повторите ввод:Ошибка, повторите ввод:Ошибка, повторите ввод:24
### numbers as запрос reads them
запрос(a,b,c,d)
вывод(a," ",b," ",c," ",d)
<<<
  7
-2.5
.5
1E+2
>>>
7 -2.5 0.5 100
### a typed line of 300 characters keeps its first 255
запрос(s$)
вывод(длина(s$))
вывод(подстр(s$,250,10))
<<<
012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789
>>>
255
901234
### an empty line is an empty string
запрос(s$)
вывод("[",s$,"]")
<<<

>>>
[]
### input that has ended
запрос("x=",x)
>>> error
x=
Ошибка в строке 1: Конец входных данных
### input that ends while a number is asked for again
запрос(x)
<<<
abc
>>> error
Ошибка, повторите ввод:
Ошибка в строке 1: Конец входных данных
### a last line without a line end is still read
запрос(s$)
вывод(s$)
<<<
abc\c
>>>
abc
### a prompt item drops its last character whatever it is
запрос("abc)
вывод()
>>>
ab
### the prompt stays on the line where the output continues
запрос("x=")
вывод(5)
>>>
x=5
### elements as targets
[a(1..3)]
[s$(1..2)]
i:=2
запрос(a(i),s$(i-1))
вывод(a(2),s$(1))
<<<
42
слово
>>>
42слово
### blanks after the bracket are dropped, after a comma they stay
запрос( a, x)
<<<
1
>>> error
Ошибка в строке 1: Синтаксическая ошибка
