-- A table of greatest common divisors and least common multiples: for each a,
-- the sums over b of gcd(a, b) (Euclid's remainders as x - int(x / y) * y)
-- and of lcm(a, b).
local function main()
    local r = 1000
    local a = 1
    while a <= r do
        local g = 0
        local l = 0
        local b = 1
        while b <= r do
            local x = a
            local y = b
            while y > 0 do
                local t = x - math.floor(x / y) * y
                x = y
                y = t
            end
            g = g + x
            l = l + a * b // x
            b = b + 1
        end
        io.write(a, " ", g, " ", l, "\n")
        a = a + 1
    end
end

main()
