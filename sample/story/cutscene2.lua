-- The sample view "cutscene2" has no events of its own yet.
cutscene2_loaded = true
