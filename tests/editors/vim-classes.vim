" Writes, for every file named in the list g:kel_files, Vim's highlighting
" of each character as one class letter per character, one output line per
" line of the file, and a line "=== FILE" in front of each file; the result
" goes to g:kel_output. Run headless: vim -es -N -u NONE ... -S vim-classes.vim
filetype on
syntax on
let s:classes = {'kelStatement': 'k', 'kelEnder': 'k', 'kelThen': 'k', 'kelFrom': 'k',
      \ 'kelToStep': 'k', 'kelExit': 'k', 'kelRemark': 'c', 'kelString': 's',
      \ 'kelNumber': 'n', 'kelName': 'v', 'kelFunction': 'f', 'kelProcedure': 'p',
      \ 'kelLogical': 'l', 'kelOperator': 'o', 'kelAssign': 'o'}
let s:out = []
for s:file in g:kel_files
  execute 'edit! ' . fnameescape(s:file)
  call add(s:out, '=== ' . s:file . ' ' . &filetype . ' ' . &fileformat . ' ' . &fileencoding)
  for s:l in range(1, line('$'))
    let s:text = getline(s:l)
    let s:codes = ''
    for s:i in range(strchars(s:text))
      let s:name = synIDattr(synID(s:l, byteidx(s:text, s:i) + 1, 1), 'name')
      let s:codes .= get(s:classes, s:name, '.')
    endfor
    call add(s:out, s:codes)
  endfor
endfor
call writefile(s:out, g:kel_output)
qall!
