-- Collatz sequences of 1 to r in while loops with comparisons and logical operators.
local function main()
    local r = 20000
    local m = 0
    local b = 0
    local t = 0
    local n = 1
    while n <= r do
        local x = n
        local c = 0
        while x > 1 and c < 1000 do
            local h = math.floor(x / 2)
            if h * 2 == x then
                x = h
            else
                x = x * 3 + 1
            end
            c = c + 1
        end
        if c > m and x == 1 or n == 1 then
            m = c
            b = n
        end
        t = t + c
        n = n + 1
    end
    io.write(b, " ", m, " ", t, "\n")
end

main()
