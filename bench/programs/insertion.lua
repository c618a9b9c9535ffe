-- Insertion sort of 255 pseudo-random numbers, repeated r times; a(0) holds
-- -1 below every number, so the inner loop needs no test of its index.
local function main()
    local r = 800
    local a = {}
    for i = 0, 255 do a[i] = 0 end
    local x = 1
    a[0] = -1
    for k = 1, r do
        for i = 1, 255 do
            x = x * 75 + 74
            x = x - math.floor(x / 65537) * 65537
            a[i] = x
        end
        for i = 2, 255 do
            local v = a[i]
            local j = i - 1
            while a[j] > v do
                a[j + 1] = a[j]
                j = j - 1
            end
            a[j + 1] = v
        end
    end
    for i = 1, 255 do
        io.write(a[i], "\n")
    end
end

main()
