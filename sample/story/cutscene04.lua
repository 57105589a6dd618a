-- The sample cutscene04: its first view with a line every two seconds until the script runs out.
QuietEvents({ "cutscene04", "cutscene4", "cutscene4_2", "cutscene_tunnel", "maya", "viktor", "maya_cut4", "eric", "amulet", "talisman", "dreamtunell", "dreamtunell_out" })

function cutscene04_start()
  if StartLocation then StartLocation("cutscene4") end
end

function cutscene04_nextStep()
  return 2
end
