-- The sample cutscene03: its first view with a line every two seconds until the script runs out.
QuietEvents({ "cutscene03", "cutscene3", "cutscene_tunnel", "maya", "viktor", "maya_cut4", "eric", "amulet", "talisman", "dreamtunell", "dreamtunell_out" })

function cutscene03_start()
  if StartLocation then StartLocation("cutscene3") end
end

function cutscene03_nextStep()
  return 2
end
