-- The sample view "loc10" has no events of its own yet.
loc10_loaded = true
