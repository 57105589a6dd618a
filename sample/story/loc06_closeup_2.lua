-- The open chest: the silver thread is the scene's piece of the dream.
function loc06_closeup_2_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc06_closeup_2_objectFind(item)
  if item ~= "silver_thread" then return end
  QuestSetState("bQuest02_thread", true)
  scene02_goal("scene02_goal_chest", nil)
  InventoryRemoveItemAll("silver_thread")
  InventoryAddDreamPeace("silver_thread")
  ShowDreamCatcher()
  StartDialog("scene02_thread_1")
end

function loc06_closeup_2_dialogStop(line)
  loc06_dialogStop(line)
end
