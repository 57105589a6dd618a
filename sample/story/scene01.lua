-- The sample scene01: it loads its views and shows the first one; the story through them
-- comes later.
-- Events this sample does not answer yet end here, so the scene runs without reports.
local function quiet(prefix)
  for _, suffix in ipairs({ "_init", "_start", "_animationEnd", "_animationTag", "_actorStopWalk",
      "_hiddenObjectClick", "_inventoryItemUse", "_activeObjectClick", "_sceneClick", "_closeUpClose",
      "_skipAll" }) do
    if _G[prefix .. suffix] == nil then _G[prefix .. suffix] = function() end end
  end
end
for _, prefix in ipairs({ "scene01", "loc01", "loc02", "loc03", "loc01_closeup", "loc02_closeup", "loc03_closeup", "guide_01", "guide_03", "bat", "arrow_loc2_1", "arrow_loc2_2", "arrow_loc2_3", "arrow_loc2_4", "arrow_loc2_5", "arrow_loc2_6", "arrow_loc2_7" }) do quiet(prefix) end

function scene01_start()
  if StartLocation then StartLocation("loc01") end
end
