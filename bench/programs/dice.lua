-- Random draws: r shuffles of the numbers 0 to 255 (each step swaps with a
-- random place at or below it) and r times 100 throws of two dice, counted by
-- their sum. What is printed does not depend on the draws: the shuffled table
-- is still a permutation, and every throw was counted once.
local function main()
    math.randomseed(1)
    local r = 10000
    local a, m, c = {}, {}, {}
    for i = 0, 255 do a[i] = 0; m[i] = 0 end
    for d = 2, 12 do c[d] = 0 end
    for i = 0, 255 do
        a[i] = i
    end
    for k = 1, r do
        for i = 255, 1, -1 do
            local j = math.floor(math.random() * (i + 1))
            local t = a[i]
            a[i] = a[j]
            a[j] = t
        end
        for i = 1, 100 do
            local d = math.floor(math.random() * 6) + math.floor(math.random() * 6) + 2
            c[d] = c[d] + 1
        end
    end
    local s = 0
    for i = 0, 255 do
        m[a[i]] = m[a[i]] + 1
        s = s + a[i]
    end
    local f = 0
    for i = 0, 255 do
        if m[i] ~= 1 then
            f = f + 1
        end
    end
    local n = 0
    for d = 2, 12 do
        n = n + c[d]
    end
    io.write("перестановка: сумма ", s, ", повторов и пропусков ", f, "\n")
    io.write("бросков: ", n, "\n")
end

main()
