-- The first cut-scene: at home Maya finds Victor's bed empty and sees his dream figure at
-- the loom; the guide leads her into the dream tunnel, and the hall of spirits comes next.
QuietEvents({ "cutscene02", "cutscene2", "cutscene_tunnel", "maya", "viktor", "dreamtunell", "dreamtunell_out" })

-- Each step shows its line and gives the seconds it stays; a click ends it sooner.
cutscene02_steps = {
  function()
    ActorVisible("maya", true)
    TutorialShow("cutscene02_maya_bed", 0, 0)
    return 3
  end,
  function()
    ActorVisible("viktor", true)
    TutorialShow("cutscene02_viktor_loom", 0, 0)
    return 3
  end,
  function()
    TutorialShow("cutscene02_guide_tunnel", 0, 0)
    return 3
  end,
  function()
    StartLocation("cutscene_tunnel")
    ActorVisible("maya", true)
    ActorVisible("dreamtunell", true)
    TutorialShow("cutscene02_maya_follow", 0, 0)
    return 3
  end,
  function()
    TutorialShow("cutscene02_viktor_call", 0, 0)
    return 3
  end,
  function()
    TutorialHide()
    return 1
  end,
}

function cutscene02_start()
  cutscene02_step = 0
  -- A continued game starts the cut-scene twice (before and after its progress comes back),
  -- and a streamed sound plays one copy at a time: the music starts over.
  MusicStop("cutscene02_music.ogg")
  MusicPlay("cutscene02_music.ogg", 0.6, true)
  StartLocation("cutscene2")
  -- The first line shows at once, so the line's frame never stands empty; the view's
  -- timer then runs for it.
  cutscene02_nextStep()
end

function cutscene02_nextStep()
  cutscene02_step = cutscene02_step + 1
  local step = cutscene02_steps[cutscene02_step]
  if step then return step() end
  cutscene02_leave()
  return 2
end

function cutscene02_skipAll()
  cutscene02_leave()
end

function cutscene02_leave()
  MusicStop("cutscene02_music.ogg")
  StartScene("scene02")
end
