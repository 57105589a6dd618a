-- The sample room's events; the room's frame raises them once it is built.
sample_room_loaded = true
