" kel programs: files ending in .kel, written in UTF-8 or in code page 866.
autocmd BufNewFile,BufRead *.kel setfiletype kel
" Try UTF-8 first and then code page 866 when reading a .kel file; the
" global setting is put back once the file is read.
autocmd BufReadPre *.kel let s:kel_fencs = &fileencodings | set fileencodings=ucs-bom,utf-8,cp866
autocmd BufReadPost *.kel if exists('s:kel_fencs') | let &fileencodings = s:kel_fencs | unlet s:kel_fencs | endif
