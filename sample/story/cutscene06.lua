-- cutscene06, the way home: the talisman wakes Victor in the loom's light, the dream
-- tunnel carries them both back, and the story ends (FinishGame). Its lines cannot be
-- skipped all at once; a click ends each one.
QuietEvents({ "cutscene06", "cutscene6", "cutscene_tunnel", "maya", "viktor", "talisman", "dreamtunell", "dreamtunell_out" })

-- The steps: a view to switch to, or a line to show (keys with "viktor" show his
-- avatar), each with its length in seconds; the last step ends the game.
cutscene06_steps = {
  { line = "cutscene06_maya_1", seconds = 3 },
  { line = "cutscene06_viktor_1", seconds = 3 },
  { line = "cutscene06_maya_2", seconds = 3 },
  { view = "cutscene_tunnel", line = "cutscene06_tunnel_1", seconds = 3 },
  { line = "cutscene06_viktor_2", seconds = 3 },
  { line = "cutscene06_maya_3", seconds = 3 },
  { finish = true },
}

function cutscene06_init()
  cutscene06_step = 0
end

function cutscene06_start()
  StartLocation("cutscene6")
end

function cutscene6_start()
  ActorVisible("maya", true)
  ActorVisible("viktor", true)
  ActorVisible("talisman", true)
  -- A streamed piece plays once at a time: a view started again starts it from the top.
  MusicStop("cutscene06_music.ogg")
  MusicPlay("cutscene06_music.ogg", 0.8, false)
end

function cutscene06_nextStep()
  cutscene06_step = cutscene06_step + 1
  local step = cutscene06_steps[cutscene06_step]
  if not step then return 1 end
  if step.finish then
    TutorialHide()
    MusicStop("cutscene06_music.ogg")
    FinishGame()
    return 1
  end
  if step.view then
    StartLocation(step.view)
    if step.view == "cutscene_tunnel" then
      ActorVisible("dreamtunell", true)
      ActorVisible("maya", true)
      ActorVisible("viktor", true)
    end
  end
  TutorialShow(step.line, 0, 0)
  return step.seconds
end
