String expressions: quoted texts, string variables and elements, "+" and
подстр; the kind of an expression is the kind of its first operand.
### joining strings
s$:="cd"
вывод("ab"+s$)
вывод(s$+"x"+s$)
вывод(s$+)
вывод("a+b")
вывод("")
>>>
abcd
cdxcd
cd
a+b

### quotes are not doubled: a quote inside is part of the text
вывод(""a"")
вывод(")
>>>
"a"

### a blank after a quoted item makes the quote go missing
s$:="cd"
вывод("ab" +s$)
>>> error
Ошибка в строке 2: Пропущена кавычка
### a blank before + makes the item numeric
s$:="cd"
t$:=s$ +"x"
>>> error
Ошибка в строке 2: Несоответствие типов
### the same item written by вывод is a numeric expression
s$:="cd"
вывод(s$ +"x")
>>> error
Ошибка в строке 2: Не найдена переменная s$ 
### a blank after + begins the next item
s$:="cd"
вывод(s$+ "x")
>>> error
Ошибка в строке 2: Синтаксическая ошибка
### only + joins strings
вывод("abc"*2)
>>> error
Ошибка в строке 1: Плохой оператор
### a number where a string is needed
s$:=5
>>> error
Ошибка в строке 1: Несоответствие типов
###
s$:=x
>>> error
Ошибка в строке 1: Несоответствие типов
### подстр takes a start and a count
вывод(подстр("abcdef",2,3))
вывод(подстр("abc",0,2))
вывод(подстр("abc",3,5))
вывод("[",подстр("abc",4,1),"]")
вывод("[",подстр("abc",2,-1),"]")
вывод(подстр("abc",1.9,2.9))
вывод(подстр("привет",3,2))
>>>
bcd
ab
c
[]
[]
ab
ив
### positions beyond the 32-bit range
вывод("[",подстр("abc",1e20,1),"]")
вывод(подстр("abc",2,1e20))
вывод(подстр("abc",-1e20,2))
>>>
[]
bc
ab
### a blank after a comma in подстр begins the next argument
s$:="abc"
вывод(подстр(s$, 1, 2))
>>> error
Ошибка в строке 2: Синтаксическая ошибка
### too few arguments
s$:="abc"
вывод(подстр(s$,1))
>>> error
Ошибка в строке 2: Не хватает параметров
### an empty argument counts as missing
s$:="abc"
вывод(подстр(s$,,2))
>>> error
Ошибка в строке 2: Не хватает параметров
### too many arguments
s$:="abc"
вывод(подстр(s$,1,2,3))
>>> error
Ошибка в строке 2: Лишние параметры
### arguments of the wrong kind
вывод(подстр(1,1,2))
>>> error
Ошибка в строке 1: Несоответствие типов
###
s$:="abc"
вывод(подстр(s$,s$,2))
>>> error
Ошибка в строке 2: Несоответствие типов
### a nested подстр keeps the outer arguments
s$:="cd"
вывод(подстр(s$,длина(подстр("xyz",1,2)),1))
вывод(подстр(подстр("abcdef",2,4),2,2))
>>>
d
cd
### подстр must end with its bracket
вывод(подстр("abc",1,2)+подстрока)
>>> error
Ошибка в строке 1: Синтаксическая ошибка
###
вывод(пстр("abc",1,2))
>>> error
Ошибка в строке 1: Синтаксическая ошибка
### unknown string names
вывод(q$)
>>> error
Ошибка в строке 1: Не найдена символьная переменная q$
###
вывод(w$(1))
>>> error
Ошибка в строке 1: Не найден стоковой массив w$
### a string element outside the bounds
[t$(1..2)]
вывод(t$(3))
>>> error
Ошибка в строке 2: Индекс вне диапазона
### a joined string keeps its first 255 characters
a$:="0123456789012345678901234567890123456789012345678901234567890123456789"
b$:=a$+a$+a$+a$+"abcdefghijklmnopqrstuvwxyz"
вывод(длина(b$))
вывод(подстр(b$,250,10))
вывод("[",подстр(b$,256,10),"]")
>>>
255
901234
[]
### a string of 255 characters is stored whole
a$:="abcdefghiabcdefghiabcdefghiabcdefghiabcdefghiabcdefghiabcdefghi"
b$:=a$+a$+a$+a$+"xyz"
вывод(длина(b$),подстр(b$,253,3))
>>>
255xyz
### a string comparison is written as a number
a$:="x"
b$:="x"
вывод(a$=b$)
вывод("abc"<"abd")
вывод(a$+b$)
>>>
1
1
xx
### an expression in brackets: "(s$)" is a string, "(s$)+t$" is numeric
s$:="a"
t$:="b"
вывод((s$))
вывод((s$)+t$)
>>> error
a
Ошибка в строке 4: Не найдена переменная s$
