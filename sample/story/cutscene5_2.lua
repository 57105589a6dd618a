-- The sample view "cutscene5_2" has no events of its own yet.
cutscene5_2_loaded = true
