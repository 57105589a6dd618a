-- The sample scene00: it loads its views and shows the first one; the story through them
-- comes later.
QuietEvents({ "scene00", "loc00", "cutscene_tunnel", "victor", "dreamtunell_out" })

function scene00_init()
  QuestRegister("bQuest00_tutor_mb")
  QuestRegister("bQuest00_tutor")
end

function scene00_start()
  if StartLocation then StartLocation("loc00") end
end

-- Called every frame once the tutorial question is answered.
realstarts = 0
function loc00_realstart()
  realstarts = realstarts + 1
end
