" Writes, for every file named in the list g:kel_files, Vim's highlighting
" of each character as one class letter per character ("x" where Vim shows
" an error), one output line per line of the file, with a line
" "=== FILE FILETYPE FORMAT ENCODING" in front of each file, to the file
" g:kel_output. Run headless: vim -es -N -u NONE ... -S vim-classes.vim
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
      let s:id = synID(s:l, byteidx(s:text, s:i) + 1, 1)
      if synIDattr(synIDtrans(s:id), 'name') ==# 'Error'
        let s:codes .= 'x'
      else
        let s:codes .= get(s:classes, synIDattr(s:id, 'name'), '.')
      endif
    endfor
    call add(s:out, s:codes)
  endfor
endfor
call writefile(s:out, g:kel_output)
qall!
