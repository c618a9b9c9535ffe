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
### a name with two $: the target drops one $ and the lookup one more, so s$$ stores into s$; only a miss creates a variable, stored as s$
s$:="a"
s$$:="q"
вывод(s$)
[t$(2..5)]
t$$(2):="+"
вывод(t$(2))
p$:="p"
запрос(p$$)
вывод(p$)
[u$(1..2)]
запрос(u$$(2))
вывод(u$(2))
<<<
typed
more
>>>
q
+
typed
more
###
s$$:="q"
вывод(s$$)
запрос(r$$)
вывод(r$$)
вывод(s$)
<<<
read
>>> error
q
read
Ошибка в строке 5: Не найдена символьная переменная s$
### the same: a string array declared with two $ is stored with one and cannot be stored into
[abcd$$(0..1)]
abcd$$(0):="c"
>>> error
Ошибка в строке 2: Не определен строковой массив abcd$
###
[v$$(1..2)]
запрос(v$$(1))
<<<
x
>>> error
Ошибка в строке 2: Не определен строковой массив v$
### the same: a store found under one $ less creates no long name, which reading then misses
abcde$:="="
abcde$$:="c"
вывод(abcde$$)
>>> error
Ошибка в строке 3: Не найдена символьная переменная abcde$$
###
abcde$$:="c"
>>> error
Ошибка в строке 1: Слишком длинное имя abcde$$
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
