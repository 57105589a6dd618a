-- The sample view "cutscene4" has no events of its own yet.
cutscene4_loaded = true
