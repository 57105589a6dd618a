-- scene00, Maya's room: the tutorial. The question about the tutorial is the scene's own;
-- once it is answered, loc00_realstart runs every frame and the room's play begins.
QuietEvents({ "scene00", "loc00", "cutscene_tunnel", "victor", "dreamtunell_out" })

function scene00_init()
  -- The order is the order of the profile's quest bits: new quests go at the end.
  QuestRegister("bQuest00_tutor_mb")
  QuestRegister("bQuest00_tutor")
  QuestRegister("bQuest00_setup")
  QuestRegister("bQuest00_found")
  QuestRegister("bQuest00_chest")
  QuestRegister("bQuest00_loom")
  QuestRegister("bQuest00_talked")
  -- Here and not in the start, which a resumed game raises a second time.
  MusicPlay("scene00_music.ogg")
end

function scene00_start()
  StartLocation("loc00")
end

-- Called every frame once the tutorial question is answered.
realstarts = 0
function loc00_realstart()
  realstarts = realstarts + 1
  loc00_begin()
end

function scene00_toScene01()
  StartScene("scene01")
end

-- The loom's picture: each piece that falls into its place sounds.
function scene00_minigame14SoundEvent() PlayCue("scene00_piece.ogg") end
