-- Ten `if` blocks one inside the other: each number from 0 to 999 is counted
-- by the depth it reaches, the thresholds 1, 101, ..., 901 one a level.
local function main()
    local r = 2000
    local c = {}
    for i = 1, 11 do c[i] = 0 end
    for k = 1, r do
        for n = 0, 999 do
            local x = n * 37 + k
            x = x - math.floor(x / 1000) * 1000
            if x >= 1 then
                if x >= 101 then
                    if x >= 201 then
                        if x >= 301 then
                            if x >= 401 then
                                if x >= 501 then
                                    if x >= 601 then
                                        if x >= 701 then
                                            if x >= 801 then
                                                if x >= 901 then
                                                    c[11] = c[11] + 1
                                                else
                                                    c[10] = c[10] + 1
                                                end
                                            else
                                                c[9] = c[9] + 1
                                            end
                                        else
                                            c[8] = c[8] + 1
                                        end
                                    else
                                        c[7] = c[7] + 1
                                    end
                                else
                                    c[6] = c[6] + 1
                                end
                            else
                                c[5] = c[5] + 1
                            end
                        else
                            c[4] = c[4] + 1
                        end
                    else
                        c[3] = c[3] + 1
                    end
                else
                    c[2] = c[2] + 1
                end
            else
                c[1] = c[1] + 1
            end
        end
    end
    for i = 1, 11 do
        io.write(i, " ", c[i], "\n")
    end
end

main()
