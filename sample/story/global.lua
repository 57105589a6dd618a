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
-- A profile that played the story to its end comes with the first scene alone, no location,
-- and plays it all again; the log keeps that it did.
function StartGame(scene, location)
  if scene == nil or scene == "" then scene = "scene00" end
  if location == nil then Log("StartGame: the story starts again from " .. scene) end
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

-- A cue played anew: a streamed sound plays one copy at a time, so one still sounding is
-- stopped first.
function PlayCue(file, volume)
  SoundStop(file)
  SoundPlay(file, volume or 1.0)
end
