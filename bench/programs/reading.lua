-- Reading r numbers, one a line, with their sum, largest and smallest.
local function fmt(x)
    return (string.format("%.11f", x):gsub("0+$", ""):gsub("%.$", ""))
end

local function main()
    local r = 1000000
    local s = 0
    local a = 0
    local b = 0
    for i = 1, r do
        local x = tonumber(io.read())
        s = s + x
        if x > a then
            a = x
        end
        if x < b then
            b = x
        end
    end
    io.write("сумма ", fmt(s), ", наибольшее ", fmt(a), ", наименьшее ", fmt(b), "\n")
end

main()
