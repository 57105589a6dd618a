-- The altar seen close: the charms go into the mosaic; when it is whole the key shows.
function loc04_closeup_start()
  local solved = scene02_done("bQuest02_mosaic")
  ActiveObjectActivate("mosaic", not solved)
  HiddenObjectVisible("key", solved)
end

function loc04_closeup_activeObjectClick(name)
  if name == "mosaic" then StartMiniGame("minigame03") end
end

function loc04_closeup_miniGameFinish(done, game)
  if not done or game ~= "minigame03" then return end
  QuestSetState("bQuest02_mosaic", true)
  for _, charm in ipairs(scene02_charms) do InventoryRemoveItemAll(charm) end
  ActiveObjectActivate("mosaic", false)
  HiddenObjectVisible("key", true)
  scene02_goal("scene02_goal_altar", "scene02_goal_key")
  -- The whole mosaic fills the view: its frame, and the way out, are gone while the key
  -- rises, and come back after.
  InterfaceCloseUpShow(false)
  DelayedCall(1.5, "loc04_closeup_frameBack")
end

function loc04_closeup_frameBack()
  if GetCurrentLocation() == "loc04_closeup" then InterfaceCloseUpShow(true) end
end

function loc04_closeup_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc04_closeup_objectFind(item)
  if item == "key" then scene02_goal("scene02_goal_key", "scene02_goal_door") end
end
