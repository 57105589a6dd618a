-- The sample scene04: it loads its views and shows the first one; the story through them
-- comes later.
-- Events this sample does not answer yet end here, so the scene runs without reports.
local function quiet(prefix)
  for _, suffix in ipairs({ "_init", "_start", "_animationEnd", "_animationTag", "_actorStopWalk",
      "_hiddenObjectClick", "_inventoryItemUse", "_activeObjectClick", "_sceneClick", "_closeUpClose",
      "_skipAll" }) do
    if _G[prefix .. suffix] == nil then _G[prefix .. suffix] = function() end end
  end
end
for _, prefix in ipairs({ "scene04", "loc10", "loc11", "loc12", "loc12_closeup", "guide_10", "guide_11", "eric_11", "carousel_11", "carousel_broken_11", "kacheli_11" }) do quiet(prefix) end

function scene04_start()
  if StartLocation then StartLocation("loc10") end
end
