-- The sample view "cutscene3" has no events of its own yet.
cutscene3_loaded = true
