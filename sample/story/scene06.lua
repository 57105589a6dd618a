-- The sample scene06: it loads its views and shows the first one; the story through them
-- comes later.
-- Events this sample does not answer yet end here, so the scene runs without reports.
local function quiet(prefix)
  for _, suffix in ipairs({ "_init", "_start", "_animationEnd", "_animationTag", "_actorStopWalk",
      "_hiddenObjectClick", "_inventoryItemUse", "_activeObjectClick", "_sceneClick", "_closeUpClose",
      "_skipAll" }) do
    if _G[prefix .. suffix] == nil then _G[prefix .. suffix] = function() end end
  end
end
for _, prefix in ipairs({ "scene06", "loc16", "guide_16", "predmety_16", "chasticy_16" }) do quiet(prefix) end

function scene06_start()
  if StartLocation then StartLocation("loc16") end
end
