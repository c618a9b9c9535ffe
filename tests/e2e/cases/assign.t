Assignment, and names of variables.
### the first assignment creates a variable, later ones overwrite it
x:=5
x:=x+1
вывод(x)
>>>
6
### string variables, stored without their $
t$:="ab"
s$:=t$
вывод(s$)
>>>
ab
### a name with two $: storing drops one $ as finding does, so s$$ is another variable than s$
s$:="p"
s$$:="q"
вывод(s$,s$$)
запрос(t$$)
вывод(t$$)
[a$$(1..3)]
a$$(2):="x"
вывод(a$$(2))
<<<
typed
>>>
pq
typed
x
###
s$$:="q"
вывод(s$)
>>> error
Ошибка в строке 2: Не найдена символьная переменная s$
###
[s$(1..3)]
s$$(2):="x"
>>> error
Ошибка в строке 2: Не определен строковой массив s$
### upper and lower case names differ
a:=1
A:=2
вывод(a,A)
>>>
12
### the four name spaces are separate
a:=1
a$:="s"
[a(1..2)]
[a$(1..2)]
a(1):=2
a$(1):="t"
вывод(a,a$,a(1),a$(1))
>>>
1s2t
### a number cannot go into a string variable
x$:=5
>>> error
Ошибка в строке 1: Несоответствие типов
### a string read as a number fails in the evaluation, nothing is created
x:=s$
>>> error
Ошибка в строке 1: Не найдена переменная s$
### "5:=3" creates a variable that cannot be read back
5:=3
вывод(5)
>>>
5
### an element index is evaluated before the value is stored
[a(1..3)]
i:=2
a(i+1):=i*10
вывод(a(3))
>>>
20
### names of more than 5 characters are refused, not cut
count:=1
вывод(count)
count1:=2
>>> error
1
Ошибка в строке 3: Слишком длинное имя count1
###
abcdef$:="x"
>>> error
Ошибка в строке 1: Слишком длинное имя abcdef$
### reading a long name finds nothing
вывод(count1)
>>> error
Ошибка в строке 1: Не найдена переменная count1
### a blank after := stays in the value
x:= 1
>>> error
Ошибка в строке 1: Синтаксическая ошибка
