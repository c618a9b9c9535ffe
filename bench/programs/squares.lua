-- A counted loop summing squares, 10000 passes repeated r times.
local function main()
    local r = 1000
    local s = 0
    for k = 1, r do
        s = 0
        for i = 1, 10000 do
            s = s + i * i
        end
    end
    print(s)
end

main()
