-- A million numbers, five a line: integers, squares, negative quarters and eighths.
local function fmt(x)
    return (string.format("%.11f", x):gsub("0+$", ""):gsub("%.$", ""))
end

local function main()
    local r = 200000
    for i = 1, r do
        io.write(fmt(i), " ", fmt(i * i), " ", fmt(-i / 4), " ", fmt(i * 1000 + 7), " ", fmt(i / 8), "\n")
    end
end

main()
