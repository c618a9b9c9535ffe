" kel programs: files ending in .kel, written in UTF-8 or in code page 866,
" with CR LF, LF or CR line ends (kel reads all three).
autocmd BufNewFile,BufRead *.kel setfiletype kel
" The keywords are Cyrillic: under a locale whose character set cannot hold
" them (LANG=C gives latin1), Vim works in UTF-8 instead, before the first
" .kel file is read.
autocmd BufReadPre *.kel if &encoding ==# 'latin1' || &encoding ==# 'ascii' | set encoding=utf-8 | endif
" Try UTF-8 first and then code page 866, and each of the three line ends,
" when reading a .kel file; the global settings are put back once it is read.
autocmd BufReadPre *.kel let s:kel_saved = [&fileencodings, &fileformats]
      \ | set fileencodings=ucs-bom,utf-8,cp866 fileformats=dos,unix,mac
autocmd BufReadPost *.kel if exists('s:kel_saved')
      \ | let [&fileencodings, &fileformats] = s:kel_saved | unlet s:kel_saved | endif
