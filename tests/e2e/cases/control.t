Branches and loops: если / иначе / кесли, пока, цикл от ... до ... шаг,
цикл with при ... выход, and how blocks are passed over.
### a true condition runs the then-part and passes over the else-part
x:=1
если x>0 то
  вывод("да")
иначе
  вывод("нет")
кесли
вывод("дальше")
>>>
да
дальше
### a false condition runs the else-part
x:=0
если x>0 то
  вывод("да")
иначе
  вывод("нет")
кесли
>>>
нет
### a false condition without иначе continues after кесли
если 1=2 то
  вывод("нет")
кесли
вывод("после")
>>>
после
### a skipped then-part with nested blocks and loops inside
если 0 то
  если 1 то
    вывод(1)
  иначе
    вывод(2)
  кесли
  пока 1
    вывод(3)
  кцикл
  цикл от i:=1 до 3
  кцикл
  цикл
  кцикл
иначе
  вывод("иначе")
кесли
вывод("конец")
>>>
иначе
конец
### the else-part passes over every иначе of its level up to кесли
если 1 то
  вывод("то")
иначе
  вывод("a")
иначе
  вывод("b")
кесли
вывод("конец")
>>>
то
конец
### prefix matching while skipping: "кеслиx" closes, "цикл от" opens
если 0 то
  цикл от i:=1 до 3
  кциклы
кеслиx
вывод("ok")
>>>
ok
### the condition must end with " то"
x:=1
если x>0то
>>> error
Ошибка в строке 2: Пропущено "то"
### two blanks before то leave a blank in the condition
x:=1
если x>0  то
>>> error
Ошибка в строке 2: Плохое число
### если without a condition
если то
>>> error
Ошибка в строке 1: Пропущено "то"
### кесли without если
кесли
>>> error
Ошибка в строке 1: Конец без начала
### иначе without если
иначе
>>> error
Ошибка в строке 1: Конец без начала
### кесли while a loop is open
цикл от i:=1 до 2
кесли
>>> error
Ошибка в строке 2: Конец без начала
### passing over a loop with a stray кесли inside
цикл от i:=1 до 0
  кесли
кцикл
>>> error
Ошибка в строке 2: Конец без начала
### a block that is never closed reports the last line
вывод(1)
если 0 то
  вывод(2)
вывод(3)
>>> error
1
Ошибка в строке 4: Системная ошибка
### a counted loop and its variable afterwards
цикл от i:=1 до 3
  вывод(i)
кцикл
вывод("i=",i)
>>>
1
2
3
i=4
### a counted loop that never runs
цикл от i:=1 до 0
  вывод(i)
кцикл
вывод("i=",i)
>>>
i=1
### a negative step
цикл от i:=3 до 1 шаг -1
  вывод(i)
кцикл
вывод("i=",i)
>>>
3
2
1
i=0
### a step of 2
цикл от i:=1 до 10 шаг 2
  вывод(i)
кцикл
вывод("i=",i)
>>>
1
3
5
7
9
i=11
### a fractional step
цикл от x:=0 до 1 шаг 0.25
  вывод(x)
кцикл
>>>
0
0.25
0.5
0.75
1
### a step of 0 does not run when the start is below the limit
цикл от i:=1 до 5 шаг 0
  вывод(i)
кцикл
вывод("i=",i)
>>>
i=1
### a step of 0 runs until the body changes the variable
цикл от i:=5 до 5 шаг 0
  вывод(i)
  i:=i-1
кцикл
вывод("i=",i)
>>>
5
i=4
### the limit is evaluated on every pass
n:=3
цикл от i:=1 до n
  вывод(i)
  n:=2
кцикл
>>>
1
2
### the step is evaluated on every pass
s:=1
цикл от i:=1 до 20 шаг s
  вывод(i)
  s:=s*2
кцикл
>>>
1
3
7
15
### "цикл отi" works like "цикл от i"
цикл отi:=1 до 2
  вывод(i)
кцикл
>>>
1
2
### the counted loop's own messages
цикл i:=1 до 3
>>> error
Ошибка в строке 1: Пропущено "от"
###
цикл от i=1 до 3
>>> error
Ошибка в строке 1: Пропущено ":="
###
цикл от i:=1 к 3
>>> error
Ошибка в строке 1: Пропущено "до"
### blanks around := stay in the texts
цикл от i := 1 до 3
>>> error
Ошибка в строке 1: Синтаксическая ошибка
### a string loop variable
цикл от s$:=1 до 3
>>> error
Ошибка в строке 1: Несоответствие типов
### an element as the loop variable
[a(1..3)]
цикл от a(2):=1 до 3
  вывод(a(2))
кцикл
>>>
1
2
3
### nested counted loops
цикл от i:=1 до 3
  цикл от j:=1 до i
    вывод(i,"*",j,"=",i*j)
  кцикл
кцикл
>>>
1*1=1
2*1=2
2*2=4
3*1=3
3*2=6
3*3=9
### a пока loop
n:=1
пока n<100
  n:=n*3
кцикл
вывод(n)
>>>
243
### a пока loop whose condition is false at once is passed over by a scan
пока 0
  вывод("никогда")
  пока 1
  кцикл
кцикл
вывод("после")
>>>
после
### a пока loop inside an if block and inside another loop meets its own frames
цикл от k:=1 до 2
  если 1 то
    n:=0
    пока n<3
      n:=n+1
    кцикл
    вывод(k,":",n)
  кесли
кцикл
>>>
1:3
2:3
### a plain loop left by при
n:=0
цикл
  n:=n+1
  при n>=3 выход
  вывод(n)
кцикл
вывод("n=",n)
>>>
1
2
n=3
### при without a blank before выход
n:=0
цикл
  n:=n+1
при n>5выход
кцикл
вывод(n)
>>>
6
### при with blanks before выход
n:=0
цикл
  n:=n+1
  при n=2   выход
кцикл
вывод(n)
>>>
2
### при inside an if block of a plain loop
цикл
  если 1 то
    при 1 выход
  кесли
кцикл
>>> error
Ошибка в строке 3: "при" без "цикл"
### при in a counted loop
цикл от i:=1 до 3
  при i=2 выход
кцикл
>>> error
Ошибка в строке 2: "при" без "цикл"
### при without выход
цикл
  при 1
кцикл
>>> error
Ошибка в строке 2: Пропущен "выход"
### a plain loop takes nothing after цикл but от
цикл навсегда
>>> error
Ошибка в строке 1: Пропущено "от"
### кцикл without a loop
кцикл
>>> error
Ошибка в строке 1: Конец без начала
### кцикл while an if block is still open inside the loop
цикл от i:=1 до 2
  если 1 то
кцикл
>>> error
Ошибка в строке 3: Конец без начала
### a loop whose end is known leaves without a scan, whatever follows
цикл от i:=1 до 2
  вывод(i)
кцикл
вывод("после")
>>>
1
2
после
### the loop header is the current line when its test fails
цикл от i:=1 до 3
  вывод(i)
  если i=2 то
    x:=y
  кесли
кцикл
>>> error
1
2
Ошибка в строке 4: Не найдена переменная y
### an error in the header on a later pass names the header line
n:=2
цикл от i:=1 до n
  вывод(i)
  n:=q
кцикл
>>> error
1
Ошибка в строке 4: Не найдена переменная q
### a loop never closed
цикл от i:=1 до 0
  вывод(i)
>>> error
Ошибка в строке 2: Системная ошибка
### the limit is read after the variable in kel and before it in kel-halt
[a(1..2)]
цикл от a(1)*1e38:=10 до z
кцикл
>>> error
Ошибка в строке 2: Переполнение
>>> kel-halt error
Ошибка в строке 2: Не найдена переменная z
