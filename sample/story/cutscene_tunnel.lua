-- The dream tunnel: every cut-scene and the first scene pass through it, each with its
-- own script, so the view keeps no events of its own.
cutscene_tunnel_loaded = true
