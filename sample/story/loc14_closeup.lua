-- The chest of the boathouse, seen close (scene05).
function loc14_closeup_start()
  if scene05_complete("bQuest05_chest") then InventoryAddTask("rope") end
end

function loc14_closeup_hiddenObjectClick(name)
  HiddenObjectFind(name)
end
