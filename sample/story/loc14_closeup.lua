-- The chest of the boathouse, seen close (scene05).
function loc14_closeup_start()
  scene05_onArrival("loc14_closeup_arrive")
end

function loc14_closeup_arrive()
  if GetCurrentLocation() == "loc14_closeup" and scene05_complete("bQuest05_chest") then InventoryAddTask("rope") end
end

function loc14_closeup_hiddenObjectClick(name)
  HiddenObjectFind(name)
end
