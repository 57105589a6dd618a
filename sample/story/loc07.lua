-- The forest edge: the guide asks for three of the forest's gifts; once they are found the
-- path to the glade opens. The feather lies about for whoever picks it up.
loc07_gifts = { "acorn", "pinecone", "mushroom" }

-- What the view shows follows the quests at once; what the story does the first time waits a
-- moment: a continued game does it only after its quests are restored, and the click that
-- brought the player here is over before a dialogue starts.
function loc07_start()
  ActorVisible("guide_07", true)
  ActiveObjectActivate("path_loc08", QuestGetState("bQuest03_gifts"))
  DelayedCall(0.5, "loc07_begin")
end

function loc07_begin()
  if QuestGetState("bQuest03_tasks") or GetCurrentLocation() ~= "loc07" then return end
  QuestSetState("bQuest03_tasks", true)
  for _, item in ipairs(loc07_gifts) do InventoryAddTask(item) end
  InventoryAddGameTask("scene03_goal_gifts")
  -- The hint is ready from the start: the forest is new to the player.
  HintTimerFull()
  StartDialog("scene03_loc07_guide_01")
end

function loc07_hiddenObjectClick(name)
  scene03_find(name)
end

function loc07_objectFind(item)
  if QuestGetState("bQuest03_gifts") or not scene03_holds(loc07_gifts) then return end
  QuestSetState("bQuest03_gifts", true)
  InventoryRemoveGameTask("scene03_goal_gifts")
  InventoryAddGameTask("scene03_goal_glade")
  ActiveObjectActivate("path_loc08", true)
  StartDialog("scene03_loc07_guide_02")
end

function loc07_activeObjectClick(name)
  if name == "path_loc08" then StartLocation("loc08") end
end

function loc07_inventoryItemUse(item, name)
  StartDialog("scene03_maya_no")
end

function loc07_sceneClick()
  scene03_sceneClick()
end
