-- The sieve of primes below 256, repeated r times.
local function main()
    local r = 5000
    local p = {}
    for i = 0, 255 do p[i] = 0 end
    local c = 0
    for k = 1, r do
        for i = 2, 255 do
            p[i] = 1
        end
        for i = 2, 15 do
            if p[i] == 1 then
                for j = i * i, 255, i do
                    p[j] = 0
                end
            end
        end
        c = 0
        for i = 2, 255 do
            c = c + p[i]
        end
    end
    print(c)
end

main()
