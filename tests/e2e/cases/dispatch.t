How a line is read: the head word decides between keyword statements,
procedure calls and assignments; blanks are significant.
### алг, нач and кон do nothing, the rest of their line is ignored
алг программа
нач
кон программы
>>>
### lines after кон still run
кон
вывод(1)
>>>
1
### вывод with a blank before the bracket is no procedure call
вывод (x)
>>> error
Ошибка в строке 1: Неизвестный оператор вывод
### an unknown procedure
печать(x)
>>> error
Ошибка в строке 1: Неизвестная процедура печать
### a call without its closing bracket
печать(x
>>> error
Ошибка в строке 1: Нет закрывающей скобки
### a blank before := after a bracket makes a procedure call
[a(1..3)]
a(1) :=1
>>> error
Ошибка в строке 2: Нет закрывающей скобки
### a blank before := makes a keyword statement
x :=1
>>> error
Ошибка в строке 1: Неизвестный оператор x
### если with a bracket straight after it is a call
если(x>0) то
>>> error
Ошибка в строке 1: Нет закрывающей скобки
### keywords are case-sensitive
Если 1 то
>>> error
Ошибка в строке 1: Неизвестный оператор Если
### an empty line that runs is an unknown statement with an empty head word
вывод(1)

вывод(2)
>>> error
1
Ошибка в строке 2: Неизвестный оператор 
### a line of blanks and tabs counts as empty
	  	
>>> error
Ошибка в строке 1: Неизвестный оператор 
### a message longer than 80 characters is cut to 80
оченьдлинноеслово_оченьдлинноеслово_оченьдлинноеслово_оченьдлинноеслово
>>> error
Ошибка в строке 1: Неизвестный оператор оченьдлинноеслово_оченьдлинноеслово_оченьдлинноеслово_очень
### an error after part of a line starts on a line of its own
вывод("abc",x)
>>> error
abc
Ошибка в строке 1: Не найдена переменная x
### indentation is trimmed, blanks and tabs inside stay
  	вывод("a	b")  	
>>>
a	b
### x:=1 assigns, and a blank after := stays in the value
x:=1
вывод(x)
x:= 1
>>> error
1
Ошибка в строке 3: Синтаксическая ошибка
