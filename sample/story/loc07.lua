-- The sample view "loc07" has no events of its own yet.
loc07_loaded = true
