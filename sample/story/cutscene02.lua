-- The sample cutscene02: its first view with a line every two seconds until the script runs out.
QuietEvents({ "cutscene02", "cutscene2", "cutscene_tunnel", "maya", "viktor", "maya_cut4", "eric", "amulet", "talisman", "dreamtunell", "dreamtunell_out" })

function cutscene02_start()
  if StartLocation then StartLocation("cutscene2") end
end

function cutscene02_nextStep()
  return 2
end
