-- The sample view "cutscene6" has no events of its own yet.
cutscene6_loaded = true
