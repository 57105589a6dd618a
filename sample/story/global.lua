-- The sample game's shared script, run once at start-up before any scene's.

-- Events the sample story does not answer yet end in a function that does nothing, so its
-- scenes and views run without reports; a script's own function of such a name is kept.
function QuietEvents(prefixes)
  local suffixes = { "_init", "_start", "_animationEnd", "_animationTag", "_actorStopWalk",
    "_hiddenObjectClick", "_inventoryItemUse", "_activeObjectClick", "_sceneClick", "_closeUpClose",
    "_skipAll" }
  for _, prefix in ipairs(prefixes) do
    for _, suffix in ipairs(suffixes) do
      if _G[prefix .. suffix] == nil then _G[prefix .. suffix] = function() end end
    end
  end
end

-- A profile's game starts here: its scene at its location; a new profile's at the first scene.
function StartGame(scene, location)
  if scene == nil or scene == "" then scene = "scene00" end
  if location == "" then location = nil end
  StartScene(scene, location)
end

-- The hint's first choice in every scene: the first object still lying in the view that the
-- panel asks for. True when it showed one.
function HintAtWantedObject()
  for i = 0, InventoryGetTasksCount() - 1 do
    local item = InventoryGetTaskByIndex(i)
    for n = 0, (item and HiddenObjectsByAliasCount(item) or 0) - 1 do
      local x, y = HiddenObjectGetPosition(HiddenObjectsGetNameByAliasIndex(item, n))
      if x then
        HintGlassShow(x, y)
        HintTimerReset()
        return true
      end
    end
  end
  return false
end
