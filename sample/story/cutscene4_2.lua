-- The sample view "cutscene4_2" has no events of its own yet.
cutscene4_2_loaded = true
