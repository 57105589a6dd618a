-- The sample view "loc01" has no events of its own yet.
loc01_loaded = true
