-- The primes below r, printed: a sieve over windows of 256 numbers, crossing
-- out the multiples of the primes below the square root of r, which trial
-- division finds first.
local function main()
    local r = 2000000
    local q, m = {}, {}
    for i = 0, 255 do q[i] = 0; m[i] = 0 end
    local h = 0
    local n = 2
    while n * n < r do
        local f = 1
        local j = 0
        while j < h do
            local p = q[j]
            if p * p > n then
                j = h
            else
                if n - math.floor(n / p) * p == 0 then
                    f = 0
                    j = h
                end
            end
            j = j + 1
        end
        if f == 1 then
            q[h] = n
            h = h + 1
        end
        n = n + 1
    end
    local c = 0
    local o = 0
    while o < r do
        for i = 0, 255 do
            m[i] = 1
        end
        local j = 0
        while j < h do
            local p = q[j]
            if p * p > o + 255 then
                j = h
            else
                local s = p * p
                if s < o then
                    s = math.floor((o + p - 1) / p) * p
                end
                for i = s - o, 255, p do
                    m[i] = 0
                end
            end
            j = j + 1
        end
        for i = 0, 255 do
            if m[i] == 1 then
                n = o + i
                if n >= 2 and n < r then
                    io.write(n, "\n")
                    c = c + 1
                end
            end
        end
        o = o + 256
    end
    io.write("простых: ", c, "\n")
end

main()
