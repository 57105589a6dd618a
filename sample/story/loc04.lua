-- The sample view "loc04" has no events of its own yet.
loc04_loaded = true
