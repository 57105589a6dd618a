-- cutscene03: Victor is pulled on through the hall and Maya follows the silver thread into
-- the dream tunnel, towards the forest of scene03. Each step shows one line; a free click
-- ends a step, the skip button ends the whole cut-scene.
QuietEvents({ "cutscene03", "cutscene3", "cutscene_tunnel", "maya", "viktor", "maya_cut4", "eric", "amulet", "talisman", "dreamtunell", "dreamtunell_out" })

-- The steps: the view each one starts (or nil to stay) and the line it shows.
cutscene03_steps = {
  { view = "cutscene3", line = "cutscene03_viktor_1" },
  { line = "cutscene03_maya_1" },
  { view = "cutscene_tunnel", line = "cutscene03_tunnel_1" },
  { line = "cutscene03_viktor_2" },
  { line = "cutscene03_maya_2" },
}
cutscene03_step = 0
cutscene03_stepSeconds = 3

function cutscene03_show(view)
  if view == "cutscene3" then
    ActorVisible("maya", true)
    ActorVisible("viktor", true)
  else
    ActorVisible("dreamtunell", true)
    ActorVisible("maya", true)
  end
end

function cutscene03_start()
  cutscene03_step = 0
  StartLocation("cutscene3")
  cutscene03_show("cutscene3")
  -- The first line shows at once; the view's timer then runs for it.
  cutscene03_nextStep()
end

function cutscene03_leave()
  cutscene03_step = #cutscene03_steps + 1
  StartScene("scene03")
end

function cutscene03_nextStep()
  cutscene03_step = cutscene03_step + 1
  local step = cutscene03_steps[cutscene03_step]
  if not step then
    cutscene03_leave()
    return 0
  end
  if step.view and step.view ~= GetCurrentLocation() then
    TutorialHide()
    StartLocation(step.view)
    cutscene03_show(step.view)
  end
  TutorialShow(step.line, 0, 0)
  -- The first step runs again when a saved game is continued here; its voice starts over.
  SoundStop(step.line .. ".ogg")
  SoundPlay(step.line .. ".ogg")
  return cutscene03_stepSeconds
end

function cutscene03_skipAll()
  cutscene03_leave()
end
