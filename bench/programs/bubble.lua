-- Bubble sort of 256 pseudo-random numbers, repeated r times.
local function main()
    local r = 40
    local a = {}
    for i = 0, 255 do a[i] = 0 end
    local x = 1
    for k = 1, r do
        for i = 0, 255 do
            x = x * 75 + 74
            x = x - math.floor(x / 65537) * 65537
            a[i] = x
        end
        for i = 255, 1, -1 do
            for j = 0, i - 1 do
                if a[j] > a[j + 1] then
                    local t = a[j]
                    a[j] = a[j + 1]
                    a[j + 1] = t
                end
            end
        end
    end
    local e = 0
    for i = 0, 254 do
        if a[i] > a[i + 1] then
            e = e + 1
        end
    end
    io.write(e, " ", a[0], " ", a[128], " ", a[255], " ", x, "\n")
end

main()
