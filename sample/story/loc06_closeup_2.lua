-- The open chest: the silver thread is the scene's piece of the dream.
function loc06_closeup_2_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc06_closeup_2_objectFind(item)
  if item ~= "silver_thread" then return end
  QuestSetState("bQuest02_thread", true)
  scene02_goal("scene02_goal_chest", nil)
  scene02_goal("scene02_goal_victor", nil)
  -- The piece flies from the thread's icon, which then leaves the panel.
  InventoryAddDreamPeace("silver_thread")
  InventoryRemoveItemAll("silver_thread")
  ShowDreamCatcher()
  StartDialog("scene02_thread_1")
end

function loc06_closeup_2_dialogStop(line)
  loc06_dialogStop(line)
end
