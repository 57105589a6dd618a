-- The tunnel's mouth where Maya meets Eric; the cut-scene's script fills it.
function cutscene4_start() end
