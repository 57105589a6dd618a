-- The sample scene00: it loads its views and shows the first one; the story through them
-- comes later.
-- Events this sample does not answer yet end here, so the scene runs without reports.
local function quiet(prefix)
  for _, suffix in ipairs({ "_init", "_start", "_animationEnd", "_animationTag", "_actorStopWalk",
      "_hiddenObjectClick", "_inventoryItemUse", "_activeObjectClick", "_sceneClick", "_closeUpClose",
      "_skipAll" }) do
    if _G[prefix .. suffix] == nil then _G[prefix .. suffix] = function() end end
  end
end
for _, prefix in ipairs({ "scene00", "loc00", "cutscene_tunnel", "victor", "dreamtunell_out" }) do quiet(prefix) end

function scene00_start()
  if StartLocation then StartLocation("loc00") end
end

-- Called every frame once the tutorial question is answered.
realstarts = 0
function loc00_realstart()
  realstarts = realstarts + 1
end
