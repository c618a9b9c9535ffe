-- Formatting a million numbers, one a line.
local function main()
    local r = 1000000
    for i = 1, r do
        print((string.format("%.11f", i / 8):gsub("0+$", ""):gsub("%.$", "")))
    end
end

main()
