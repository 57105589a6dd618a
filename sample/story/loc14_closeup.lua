-- The chest of the boathouse, seen close (scene05): the rope lies under the brush, so it
-- can be taken only once the brush is out.
function loc14_closeup_start()
  HiddenObjectLock("rope", InventoryItemCountIn("brush") == 0 and not QuestGetState("bQuest05_boat"))
  scene05_onArrival("loc14_closeup_arrive")
end

function loc14_closeup_arrive()
  if GameGetCurrentLocation() == "loc14_closeup" and scene05_complete("bQuest05_chest") then InventoryAddTask("rope") end
end

function loc14_closeup_hiddenObjectClick(name)
  HiddenObjectFind(name)
  if name == "brush" then HiddenObjectLock("rope", false) end
end
