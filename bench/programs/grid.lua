-- The game of life on a 14 by 14 grid inside a border of empty cells, in one
-- table of 16 by 16 cells: neighbours by index arithmetic.
local function main()
    local r = 200
    local a, b = {}, {}
    for i = 0, 255 do a[i] = 0; b[i] = 0 end
    local x = 1
    local n = 0
    for k = 1, r do
        for i = 1, 14 do
            for j = 1, 14 do
                x = x * 75 + 74
                x = x - math.floor(x / 65537) * 65537
                a[i * 16 + j] = 0
                if x < 21846 then
                    a[i * 16 + j] = 1
                end
            end
        end
        for g = 1, 40 do
            for i = 1, 14 do
                for j = 1, 14 do
                    local p = i * 16 + j
                    local s = a[p - 17] + a[p - 16] + a[p - 15] + a[p - 1] + a[p + 1] + a[p + 15] + a[p + 16] + a[p + 17]
                    b[p] = 0
                    if s == 3 then
                        b[p] = 1
                    end
                    if s == 2 then
                        b[p] = a[p]
                    end
                end
            end
            n = 0
            for p = 17, 238 do
                a[p] = b[p]
                n = n + b[p]
            end
        end
        io.write(k, " ", n, "\n")
    end
end

main()
