-- cutscene05, the amulet: Eric gives Maya the amulet under the carousel lights, Victor
-- calls from the lake, and the dream tunnel takes her there. One line a step; a click ends
-- a step early and the skip button goes straight on to the lake.
QuietEvents({ "cutscene05", "cutscene5", "cutscene5_2", "cutscene_tunnel", "maya", "viktor", "maya_cut4", "eric", "dreamtunell", "dreamtunell_out" })

-- Each step: the view it shows (nil keeps the current one) and its line.
cutscene05_steps = {
  { "cutscene5", "cutscene05_eric_01" },
  { nil, "cutscene05_maya_01" },
  { nil, "cutscene05_eric_02" },
  { "cutscene5_2", "cutscene05_viktor_01" },
  { nil, "cutscene05_maya_02" },
  { "cutscene_tunnel", "cutscene05_tunnel_01" },
}
cutscene05_step = 0

function cutscene05_init()
  cutscene05_step = 0
end

function cutscene05_show(index)
  local step = cutscene05_steps[index]
  if step[1] then StartLocation(step[1]) end
  TutorialShow(step[2], 0, 0)
end

function cutscene05_start()
  cutscene05_step = 1
  cutscene05_show(1)
end

function cutscene05_nextStep()
  cutscene05_step = cutscene05_step + 1
  if cutscene05_step > #cutscene05_steps then
    StartScene("scene05")
    return 1
  end
  cutscene05_show(cutscene05_step)
  return 3
end

function cutscene05_skipAll()
  StartScene("scene05")
end
