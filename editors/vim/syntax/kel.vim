" Vim syntax file
" Language:    kel, the school algorithmic language with Russian keywords
" Filenames:   *.kel
" Install:     copy syntax/kel.vim and ftdetect/kel.vim into ~/.vim (or
"              ~/.config/nvim) keeping the folders, or add editors/vim to
"              'runtimepath'.

if exists("b:current_syntax")
  finish
endif

" Keywords, names and functions are written exactly so: case matters.
syntax case match

syntax keyword kelStatement нач если то пока цикл от до шаг при выход
" The rest of a line after these words is ignored by kel: a remark.
syntax keyword kelEnder алг кон иначе кесли кцикл nextgroup=kelRemark skipwhite
syntax match kelRemark ".*$" contained

syntax keyword kelProcedure вывод запрос
syntax keyword kelFunction sin cos tg sign int sqr ln exp rnd длина подстр
syntax keyword kelOperator и или

" A number begins with a digit: 12, 2.5, 5., 1e3, 2.5E-3 (in "1..10" the
" points are no part of a number).
syntax match kelNumber "\<\d\+\(\.\d\+\|\.\(\.\)\@!\)\=\([eE][+-]\=\d\+\)\="
" A string runs from a double quote to the next one on the line.
syntax region kelString start=+"+ end=+"+ oneline

" kel reads no blank around ":=", so point one out.
syntax match kelBlankError "\s\+:=\|:=\s\+"

highlight default link kelStatement  Statement
highlight default link kelEnder      Statement
highlight default link kelRemark     Comment
highlight default link kelProcedure  Function
highlight default link kelFunction   Function
highlight default link kelOperator   Operator
highlight default link kelNumber     Number
highlight default link kelString     String
highlight default link kelBlankError Error

let b:current_syntax = "kel"
