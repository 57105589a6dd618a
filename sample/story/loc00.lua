-- The sample view "loc00" has no events of its own yet.
loc00_loaded = true
