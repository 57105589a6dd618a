-- The sample cutscene06: its first view with a line every two seconds until the script runs out.
QuietEvents({ "cutscene06", "cutscene6", "cutscene_tunnel", "maya", "viktor", "maya_cut4", "eric", "amulet", "talisman", "dreamtunell", "dreamtunell_out" })

function cutscene06_start()
  if StartLocation then StartLocation("cutscene6") end
end

function cutscene06_nextStep()
  return 2
end
