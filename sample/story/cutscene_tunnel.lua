-- The sample view "cutscene_tunnel" has no events of its own yet.
cutscene_tunnel_loaded = true
