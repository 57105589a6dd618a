-- The sample cutscene05: its first view with a line every two seconds until the script runs out.
QuietEvents({ "cutscene05", "cutscene5", "cutscene5_2", "cutscene_tunnel", "maya", "viktor", "maya_cut4", "eric", "amulet", "talisman", "dreamtunell", "dreamtunell_out" })

function cutscene05_start()
  if StartLocation then StartLocation("cutscene5") end
end

function cutscene05_nextStep()
  return 2
end
