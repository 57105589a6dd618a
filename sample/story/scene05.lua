-- The sample scene05: it loads its views and shows the first one; the story through them
-- comes later.
-- Events this sample does not answer yet end here, so the scene runs without reports.
local function quiet(prefix)
  for _, suffix in ipairs({ "_init", "_start", "_animationEnd", "_animationTag", "_actorStopWalk",
      "_hiddenObjectClick", "_inventoryItemUse", "_activeObjectClick", "_sceneClick", "_closeUpClose",
      "_skipAll" }) do
    if _G[prefix .. suffix] == nil then _G[prefix .. suffix] = function() end end
  end
end
for _, prefix in ipairs({ "scene05", "loc13", "loc14", "loc14_closeup", "loc15", "fish_13", "baloon_13_01", "baloon_13_02", "baloon_13_03", "kolpak_13", "vetka_05_01", "vetka_05_02", "kacheli_15" }) do quiet(prefix) end

function scene05_start()
  if StartLocation then StartLocation("loc13") end
end
