-- Maya's room at night; the cut-scene's own script steps through it.
cutscene2_loaded = true
