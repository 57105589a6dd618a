-- The sample cutscene04: its first view with a line every two seconds until the script runs out.
-- Events this sample does not answer yet end here, so the scene runs without reports.
local function quiet(prefix)
  for _, suffix in ipairs({ "_init", "_start", "_animationEnd", "_animationTag", "_actorStopWalk",
      "_hiddenObjectClick", "_inventoryItemUse", "_activeObjectClick", "_sceneClick", "_closeUpClose",
      "_skipAll" }) do
    if _G[prefix .. suffix] == nil then _G[prefix .. suffix] = function() end end
  end
end
for _, prefix in ipairs({ "cutscene04", "cutscene4", "cutscene4_2", "cutscene_tunnel", "maya", "viktor", "maya_cut4", "eric", "amulet", "talisman", "dreamtunell", "dreamtunell_out" }) do quiet(prefix) end

function cutscene04_start()
  if StartLocation then StartLocation("cutscene4") end
end

function cutscene04_nextStep()
  return 2
end
