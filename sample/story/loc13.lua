-- The sample view "loc13" has no events of its own yet.
loc13_loaded = true
