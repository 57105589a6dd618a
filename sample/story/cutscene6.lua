-- The loom's light, the first view of cutscene06; its start is in cutscene06.lua.
cutscene6_loaded = true
