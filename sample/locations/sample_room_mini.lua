-- The shelf corner of the sample room, a small close-up.
sample_room_mini_loaded = true
