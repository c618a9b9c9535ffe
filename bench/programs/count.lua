-- Counting the characters of a text by kind, and its words.
local function main()
    local r = 3000
    local t = "The quick brown fox jumps over the lazy dog, then Counts Every letter: "
    t = t .. "vowels, consonants, capitals and spaces. Pack my box with five dozen "
    t = t .. "liquor jugs! How vexingly quick daft zebras jump (42 times)."
    local n = #t
    local v, w, u, p, o, b = 0, 0, 0, 0, 0, 0
    for k = 1, r do
        v, w, u, p, o, b = 0, 0, 0, 0, 0, 0
        for i = 1, n do
            local c = t:sub(i, i)
            if c == " " then
                p = p + 1
            else
                if i == 1 then
                    b = b + 1
                else
                    if t:sub(i - 1, i - 1) == " " then
                        b = b + 1
                    end
                end
                if c >= "a" and c <= "z" then
                    if c == "a" or c == "e" or c == "i" or c == "o" or c == "u" then
                        v = v + 1
                    else
                        w = w + 1
                    end
                else
                    if c >= "A" and c <= "Z" then
                        u = u + 1
                    else
                        o = o + 1
                    end
                end
            end
        end
    end
    io.write("знаков ", n, ", гласных ", v, ", согласных ", w, ", заглавных ", u, "\n")
    io.write("пробелов ", p, ", других ", o, ", слов ", b, "\n")
end

main()
