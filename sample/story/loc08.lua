-- The glade: the brush from the hollow stump cleans the moss off the old stone (mini-game
-- 06); the deer's sign under it opens the path to her clearing.
function loc08_start()
  ActorVisible("guide_08", true)
  local cleaned = QuestGetState("bQuest03_stone")
  ActiveObjectActivate("stump", true)
  ActiveObjectActivate("mossy_stone", not cleaned)
  ActiveObjectActivate("path_loc09", cleaned)
  ActiveObjectActivate("back_loc07", true)
  if not cleaned then OverlaySpriteDisappear("stone_sign", 0.001) end
  DelayedCall(0.5, "loc08_begin")
end

-- The first arrival, once a continued game's quests are restored.
function loc08_begin()
  if QuestGetState("bQuest03_glade") or GetCurrentLocation() ~= "loc08" then return end
  QuestSetState("bQuest03_glade", true)
  InventoryRemoveGameTask("scene03_goal_glade")
  InventoryAddGameTask("scene03_goal_stone")
  StartDialog("scene03_loc08_guide_01")
end

function loc08_activeObjectClick(name)
  if name == "stump" then
    OpenCloseUp("loc08_closeup")
  elseif name == "mossy_stone" then
    StartDialog("scene03_loc08_maya_moss")
  elseif name == "path_loc09" then
    StartLocation("loc09")
  elseif name == "back_loc07" then
    StartLocation("loc07")
  end
end

function loc08_inventoryItemUse(item, name)
  if name == "mossy_stone" and item == "brush" then
    StartMiniGame("minigame06")
  else
    StartDialog("scene03_maya_no")
  end
end

function loc08_miniGameFinish(solved, game)
  if game ~= "minigame06" or not solved then return end
  QuestSetState("bQuest03_stone", true)
  InventoryRemoveItem("brush")
  OverlaySpriteAppear("stone_sign", 0.5)
  ActiveObjectActivate("mossy_stone", false)
  ActiveObjectActivate("path_loc09", true)
  InventoryRemoveGameTask("scene03_goal_stone")
  InventoryAddGameTask("scene03_goal_deer")
  StartDialog("scene03_loc08_guide_02")
end

function loc08_sceneClick()
  scene03_sceneClick()
end
