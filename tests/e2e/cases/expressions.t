Numeric expressions: grouping to the right, the loosest operator first,
the blank rules, functions and their messages.
### grouping and precedence
вывод(10-3-2)
вывод(1-2+3)
вывод(6/2*3)
вывод(2^3^2)
вывод(2+3*4)
вывод((1+2)*3)
вывод(((7)))
>>>
9
-4
1
512
14
9
7
### unary minus binds to the first operand only
вывод(-2+5)
вывод(-(2+3))
вывод(2*(-3))
вывод(-2*3)
>>>
3
-5
-6
-6
### operands that are no operand
вывод(--5)
>>> error
Ошибка в строке 1: Синтаксическая ошибка
###
вывод(+5)
>>> error
Ошибка в строке 1: Синтаксическая ошибка
###
вывод(.5)
>>> error
Ошибка в строке 1: Синтаксическая ошибка
### a negative factor needs parentheses
вывод(2*-3)
>>> error
Ошибка в строке 1: Синтаксическая ошибка
###
вывод(2^-1)
>>> error
Ошибка в строке 1: Синтаксическая ошибка
### written numbers that are no number
вывод(5x)
>>> error
Ошибка в строке 1: Плохое число
###
вывод(1.2.3)
>>> error
Ошибка в строке 1: Плохое число
### powers
вывод(0^0)
вывод(0^5)
вывод(0^(-2))
вывод(2^(-1))
вывод(9^0.5)
>>>
0
0
0
0.5
3
### a negative base has a power for a whole exponent only
вывод((-2)^2)
вывод(-2^2)
вывод((-2)^3)
вывод((-8)^(1/3))
>>> error
4
4
-8
Ошибка в строке 4: Аргумент вне диапазона
### division by zero
вывод(1/0)
>>> error
Ошибка в строке 1: Деление на ноль
### comparisons give 1 or 0
вывод(3=3)
вывод(3<>3)
вывод(2<=3)
вывод(3>=4)
вывод(2<3)
вывод(2>3)
>>>
1
0
1
0
1
0
### и and или group to the right and both sides are always evaluated
вывод(1=2 и 1=2 или 1=1)
вывод(1=1 и 2=2)
вывод(0 или 5)
вывод(1=1 или 1/0=1)
>>> error
0
1
1
Ошибка в строке 4: Деление на ноль
### any number of blanks may follow и
вывод(1=1 и   2=2)
>>>
1
### two blanks before и leave a blank in the left operand
x:=2
y:=3
вывод(x>1  и y>2)
>>> error
Ошибка в строке 3: Плохое число
### или must be followed by a blank
y:=3
вывод(1>0 или(y>2))
>>> error
Ошибка в строке 2: Синтаксическая ошибка
### a text that ends with и
вывод(1>0 и)
>>> error
Ошибка в строке 1: Синтаксическая ошибка
### the built-in functions
вывод(sqr(16))
вывод(tg(0))
вывод(sign(-3))
вывод(sign(0))
вывод(sign(0.1))
вывод(int(-2.7))
вывод(int(2.7))
вывод(exp(0))
вывод(rnd(0))
вывод(ln(1))
вывод(sin(0))
вывод(cos(0))
>>>
4
0
-1
0
1
-2
2
1
0
0
0
1
### the functions to twelve digits
вывод(sin(1))
вывод(cos(1))
вывод(ln(10))
вывод(exp(1))
вывод(sqr(2))
вывод(tg(1))
>>>
0.84147098481
0.54030230587
2.302585093
2.7182818285
1.4142135624
1.5574077247
### rnd(1) lies below 1 and rnd(100) below 100
x:=rnd(1)
y:=rnd(100)
вывод(x>=0 и x<1,y>=0 и y<100)
>>>
11
### square root of a negative number
вывод(sqr(-1))
>>> error
Ошибка в строке 1: Аргумент вне диапазона
### logarithm of 0
вывод(ln(0))
>>> error
Ошибка в строке 1: Аргумент вне диапазона
### logarithm of a negative number
вывод(ln(-1))
>>> error
Ошибка в строке 1: Аргумент вне диапазона
### function names are lower case and take the bracket at once
вывод(SIN(0))
>>> error
Ошибка в строке 1: Не найден массив SIN
###
вывод(sin (0))
>>> error
Ошибка в строке 1: Не найден массив sin 
### a function takes one argument
вывод(sin(1,2))
>>> error
Ошибка в строке 1: Плохое число
### длина of a string
s$:="абв"
вывод(длина(s$))
вывод(длина(""))
вывод(длина(s$+s$)+1)
>>>
3
0
7
### дл is no function
s$:="абв"
вывод(дл(s$))
>>> error
Ошибка в строке 2: Синтаксическая ошибка
### длина without brackets
вывод(длина)
>>> error
Ошибка в строке 1: Синтаксическая ошибка
### a closing bracket without its opening one
вывод(длина))
>>> error
Ошибка в строке 1: Пропущена открывающая скобка
###
x:=5
вывод(x+1))
>>> error
Ошибка в строке 2: Пропущена открывающая скобка
### unknown names
вывод(x)
>>> error
Ошибка в строке 1: Не найдена переменная x
###
вывод(y+1)
>>> error
Ошибка в строке 1: Не найдена переменная y
### an operand that begins with a Cyrillic letter
вывод(икс)
>>> error
Ошибка в строке 1: Синтаксическая ошибка
### strings compare byte by byte, a prefix is less
a$:="abc"
b$:="abd"
вывод(a$=b$,a$<b$,"ab"<"abc","б">"а","Я"<"а",a$<>b$,a$>=a$)
>>>
0111111
### strings compare by their codes in code page 866: Latin letters and digits before Cyrillic, Ё and ё after every other Russian letter
вывод("z"<"А","9"<"а","Z"<"я","Я"<"а","п"<"р","я"<"Ё","Е"<"Ё","е"<"ё","Ё"<"ё")
вывод("ё">"я","Ёж">"Яма","ёж">"яблоко","ель"<"ёлка","zzz"<"ааа","А">"z")
вывод("я"<"Ё","Ё"<="я","z">"А","ёж"<"ель")
>>>
111111111
111111
1000
### a string comparison followed by и
c:=2
a$:="x"
b$:="x"
вывод(c>1 и a$=b$)
вывод(a$=b$ и c>1)
>>> error
1
Ошибка в строке 5: Плохой оператор
### arithmetic on strings is a type mismatch
a$:="x"
b$:="y"
x:=a$+b$
>>> error
Ошибка в строке 3: Несоответствие типов
### the left operand is a string, the right one fails first
a$:="x"
x:=a$+b$
>>> error
Ошибка в строке 2: Не найдена символьная переменная b$
### expressions with several element and function references
[a(1..3)]
a(1):=2
a(2):=5
i:=1
j:=2
вывод(a(i)+a(j)>0)
вывод(sin(0)*cos(0)+1)
вывод(a(1)*a(2)+1)
>>>
1
1
11
### enclosing parentheses around an odd number of quotes: the quote flag goes on over the text inside them as the last pass left it
s$:=("("+")
вывод(s$)
>>>
("+
###
s$:=("("=")
>>> error
Ошибка в строке 1: Плохой оператор
###
s$:=("+("")
>>> error
Ошибка в строке 1: Плохой оператор
###
s$:=("+()
>>> error
Ошибка в строке 1: Плохой оператор
### the same: a comparison whose working copy, searched by itself, has no operator is numeric
x:=(a$="()
>>> error
Ошибка в строке 1: Не найдена переменная a$
###
если (a$="() то
кесли
>>> error
Ошибка в строке 1: Не найдена переменная a$
###
x:=(b"("="$)
>>> error
Ошибка в строке 1: Несоответствие типов
### the same: an output item and a string expression searched again by themselves
вывод((a$="())
>>> error
Ошибка в строке 1: Несоответствие типов
###
a$:="q"
s$:=(a$+"()
>>> error
Ошибка в строке 2: Не найдена символьная переменная a$+"(
###
w$:="a"
вывод(длина((w$*"(()))
>>> error
Ошибка в строке 2: Плохой оператор
###
wq$:=(("(")+"("")
вывод(wq$)
>>> error
Ошибка в строке 1: Несоответствие типов
### the same: an operator or a parenthesis outside quotes
x:=( и)"()
>>> error
Ошибка в строке 1: Пропущена открывающая скобка
###
w1:=("a"<"(()
>>> error
Ошибка в строке 1: Пропущена кавычка
###
x:=("a"<"()
>>> error
Ошибка в строке 1: Пропущена кавычка
###
x:=(1=)"()
>>> error
Ошибка в строке 1: Пропущена открывающая скобка
### the same: the classification removes one more pair, and the operands are cut from what it leaves
x:=(("+(())
>>> error
Ошибка в строке 1: Пропущена кавычка
