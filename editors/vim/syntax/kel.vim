" Vim syntax file
" Language:    kel, the school algorithmic language with Russian keywords
" Filenames:   *.kel
" Install:     copy syntax/kel.vim and ftdetect/kel.vim into ~/.vim (or
"              ~/.config/nvim) keeping the folders, or add editors/vim to
"              'runtimepath'.
"
" Each line is read as kel reads it: by its head word, the text before the
" first blank, "(" or ":=". A line kel cannot run (an unknown head word,
" "вывод (x)", "x :=1") is left unhighlighted. editors/README.md lists the
" rules; the TextMate grammar follows the same ones.

if exists("b:current_syntax")
  finish
endif
scriptencoding utf-8

" Keywords, names and functions are written exactly so: case matters.
syntax case match

" The parts of an expression.
syntax match kelName "\%([A-Za-z0-9_$]\)\@<![A-Za-z]\%([^ "(),:[\]+*/^<=>-]\|:=\@!\|[Ee]\@<=[-+*/^<=>]\)*" contained
syntax match kelNumber "\%([A-Za-z0-9_$]\)\@<![0-9]\+\%(\.\.\@![0-9]*\)\=\%([eE][-+]\=[0-9]\+\)\=" contained
syntax match kelFunction "\%([A-Za-z0-9_$]\)\@<!\%(sin\|cos\|tg\|sign\|int\|sqr\|ln\|exp\|rnd\|длина\|подстр\)(\@=" contained
syntax match kelOperator "[-+*/^<=>]" contained
syntax match kelLogical "\%( \)\@<=\%(или\|и\)\%( \)\@=" contained
" kel reads quotes in pairs: a string runs from its first quote over further
" pairs of quotes, as long as only characters that split nothing (no
" operator sign, comma, parenthesis, or blank before "и") stand between them.
" An unclosed string ends before the ")" that closes a call.
syntax match kelString +"[^"]*"\%(\%([^" +\-*/^<=>,()]\| \%(и\)\@!\)*"[^"]*"\)*\|"[^"]\{-}\ze)\=[ \t]*$+ contained
syntax cluster kelExpression contains=kelOperator,kelLogical,kelName,kelNumber,kelFunction,kelString
syntax match kelAssign ":=" contained

" The lines, by their head word.
syntax region kelDeclarationLine start="^\s*\[" end="$" keepend transparent contains=kelName,kelNumber
syntax match kelEnderLine "^\s*\%(алг\|кон\|иначе\|кесли\|кцикл\)\%( .*\)\=$" transparent contains=kelEnder
syntax match kelEnder "^\s*\zs\%(алг\|кон\|иначе\|кесли\|кцикл\)" contained nextgroup=kelRemark
syntax match kelRemark " .*$" contained
syntax region kelBeginLine matchgroup=kelStatement start="^\s*\zsнач\%( \|$\)\@=" end="$" keepend contains=kelName,kelNumber
syntax region kelIfLine matchgroup=kelStatement start="^\s*\zsесли\%( \|$\)\@=" end="$" keepend contains=@kelExpression,kelThen
syntax match kelThen "\%( \)\@<=то\%([ \t]*$\)\@=" contained
syntax region kelWhileLine matchgroup=kelStatement start="^\s*\zsпока\%( \|$\)\@=" end="$" keepend contains=@kelExpression
syntax region kelLoopLine matchgroup=kelStatement start="^\s*\zsцикл\%( \|$\)\@=" end="$" keepend contains=@kelExpression,kelAssign,kelFrom,kelToStep
syntax match kelFrom "\%(^\s*цикл \+\)\@<=от" contained
syntax match kelToStep "\%( \)\@<=\%(до\|шаг\)\%( \)\@=" contained
syntax region kelExitLine matchgroup=kelStatement start="^\s*\zsпри\%( \|$\)\@=" end="$" keepend contains=@kelExpression,kelExit
syntax match kelExit "выход\%([ \t]*$\)\@=" contained
syntax region kelCallLine matchgroup=kelProcedure start="^\s*\zs\%(вывод\|запрос\)(\@=" end="$" keepend contains=@kelExpression
syntax region kelAssignLine start="^\s*\%(\%(\%(:=\)\@![^ (]\)*:=\|[^ (]*(\%(\%(:=\)\@!.\)*):=\)\@=" end="$" keepend contains=@kelExpression,kelAssign

highlight default link kelStatement Statement
highlight default link kelEnder     Statement
highlight default link kelThen      Statement
highlight default link kelFrom      Statement
highlight default link kelToStep    Statement
highlight default link kelExit      Statement
highlight default link kelRemark    Comment
highlight default link kelProcedure Function
highlight default link kelFunction  Function
highlight default link kelOperator  Operator
highlight default link kelLogical   Operator
highlight default link kelAssign    Operator
highlight default link kelNumber    Number
highlight default link kelString    String

let b:current_syntax = "kel"
