PRINT "Здравствуй, мир"
SYSTEM
