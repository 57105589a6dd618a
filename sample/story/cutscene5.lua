-- The sample view "cutscene5" has no events of its own yet.
cutscene5_loaded = true
