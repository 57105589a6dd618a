-- The sample scene03: it loads its views and shows the first one; the story through them
-- comes later.
-- Events this sample does not answer yet end here, so the scene runs without reports.
local function quiet(prefix)
  for _, suffix in ipairs({ "_init", "_start", "_animationEnd", "_animationTag", "_actorStopWalk",
      "_hiddenObjectClick", "_inventoryItemUse", "_activeObjectClick", "_sceneClick", "_closeUpClose",
      "_skipAll" }) do
    if _G[prefix .. suffix] == nil then _G[prefix .. suffix] = function() end end
  end
end
for _, prefix in ipairs({ "scene03", "loc07", "loc08", "loc09", "loc08_closeup", "loc09_closeup", "loc09_closeup_2", "guide_07", "guide_08", "spirit_of_deer" }) do quiet(prefix) end

function scene03_start()
  if StartLocation then StartLocation("loc07") end
end
