-- Eric's amulet seen close; the cut-scene's script fills it.
function cutscene4_2_start() end
