-- Building strings from one-character substrings, reversing and comparing them.
local function main()
    local r = 2000
    local d = "0123456789abcdefghijklmnopqrstuvwxyz"
    local c, n, t = 0, 0, ""
    for k = 1, r do
        local s = ""
        for i = 1, 200 do
            local at = i - math.floor(i / 36) * 36
            s = s .. d:sub(at + 1, at + 1)
        end
        n = #s
        t = ""
        for i = n, 1, -1 do
            t = t .. s:sub(i, i)
        end
        c = 0
        for i = 1, n do
            if t:sub(i, i) == s:sub(n - i + 1, n - i + 1) then
                c = c + 1
            end
        end
    end
    io.write(c, " ", n, " ", t:sub(1, 12), "\n")
end

main()
