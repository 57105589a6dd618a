-- cutscene04: past the forest Maya meets Eric (cutscene4), sees his amulet (cutscene4_2) and
-- goes with him through the dream tunnel; scene04 follows. A line a step, each step three
-- seconds or a click; the skip-all button goes straight on.
QuietEvents({ "cutscene04", "cutscene4", "cutscene4_2", "cutscene_tunnel", "maya", "viktor", "maya_cut4", "eric", "amulet", "talisman", "dreamtunell", "dreamtunell_out" })

function cutscene04_stop() end
function cutscene4_stop() end
function cutscene4_2_stop() end
function cutscene_tunnel_stop() end
function cutscene04_OnAnimationStart() end

-- A step may turn a figure about its upright axis, by degrees, as it speaks.
cutscene04_steps = {
  { view = "cutscene4", line = "cutscene04_line_01" },
  { view = "cutscene4", line = "cutscene04_maya_02" },
  { view = "cutscene4", line = "cutscene04_eric_03", turn = { "eric", 180 } },
  { view = "cutscene4", line = "cutscene04_maya_04" },
  { view = "cutscene4", line = "cutscene04_eric_05" },
  { view = "cutscene4_2", line = "cutscene04_line_06" },
  { view = "cutscene4_2", line = "cutscene04_eric_07" },
  { view = "cutscene_tunnel", line = "cutscene04_line_08" },
}

-- The figures each view shows, where they stand (x, y): Eric a little higher than Maya, so
-- that he can turn to her.
cutscene04_cast = {
  cutscene4 = { { "maya_cut4", -1.1, 0 }, { "eric", 1.1, 0.6 } },
  cutscene4_2 = { { "amulet", 0, 0 } },
  cutscene_tunnel = { { "dreamtunell", 0, 0 }, { "maya", -0.8, 0 } },
}

cutscene04_step = 0

function cutscene04_show(view)
  if GetCurrentLocation() == view then return end
  StartLocation(view)
  for _, figure in ipairs(cutscene04_cast[view]) do
    ActorVisible(figure[1], true)
    ActorSetPosition(figure[1], figure[2], figure[3], 0)
  end
end

function cutscene04_init()
  cutscene04_step = 0
end

-- A continued game starts the cut-scene again with its view once the profile is restored:
-- the cut-scene simply goes on.
function cutscene04_start(view)
  if view ~= nil then return end
  cutscene04_step = 0
  MusicPlay("cutscene04_tunnel.ogg", 0.5, true)
  cutscene04_show("cutscene4")
end

function cutscene04_nextStep()
  cutscene04_step = cutscene04_step + 1
  local step = cutscene04_steps[cutscene04_step]
  if step == nil then
    StartScene("scene04")
    return 1
  end
  cutscene04_show(step.view)
  if step.turn then ActorSetRotationY(step.turn[1], step.turn[2]) end
  TutorialShow(step.line, 0, 0)
  return 3
end

function cutscene04_skipAll()
  StartScene("scene04")
end
