-- The digits of each number as a string built with one-character substrings,
-- reversed by putting each character in front; palindromes counted.
local function main()
    local r = 200000
    local d = "0123456789"
    local c = 0
    local s, t = "", ""
    for k = 1, r do
        local q = k
        s = ""
        while q > 0 do
            local p = 1 + q - math.floor(q / 10) * 10
            s = d:sub(p, p) .. s
            q = math.floor(q / 10)
        end
        t = ""
        for i = 1, #s do
            t = s:sub(i, i) .. t
        end
        if t == s then
            c = c + 1
        end
    end
    io.write(c, " ", s, " ", t, "\n")
end

main()
