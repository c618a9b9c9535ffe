-- The words of the numbers 1 to 999, built from three lists of words.
local function main()
    local r = 800
    local w = {[0] = "", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь",
               "девять", "десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать",
               "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"}
    local t = {[0] = "", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят",
               "семьдесят", "восемьдесят", "девяносто"}
    local h = {[0] = "", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот",
               "восемьсот", "девятьсот"}
    local z = 0
    for k = 1, r do
        for n = 1, 999 do
            local s = ""
            local c = math.floor(n / 100)
            local m = n - c * 100
            if c > 0 then
                s = h[c]
            end
            if m >= 20 then
                local d = math.floor(m / 10)
                m = m - d * 10
                if s ~= "" then
                    s = s .. " "
                end
                s = s .. t[d]
            end
            if m > 0 then
                if s ~= "" then
                    s = s .. " "
                end
                s = s .. w[m]
            end
            z = z + utf8.len(s)
            if k == r then
                io.write(n, " ", s, "\n")
            end
        end
    end
    io.write("знаков: ", z, "\n")
end

main()
