-- The sample view "loc02" has no events of its own yet.
loc02_loaded = true
