-- The sample view "loc12" has no events of its own yet.
loc12_loaded = true
