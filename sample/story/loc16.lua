-- The sample view "loc16" has no events of its own yet.
loc16_loaded = true
