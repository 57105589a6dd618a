-- The drawer close-up of the sample room; its events come with the room's story.
sample_room_closeup_loaded = true
