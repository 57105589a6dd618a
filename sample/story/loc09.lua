-- The deer's clearing: her antler lies in the bush and goes back on the old altar; awake,
-- she sings, and Maya sings her song back (mini-game 05) with the owl feather. The deer
-- then gives a moon drop, a piece of the dream, and opens the way on.
function loc09_start()
  ActorVisible("spirit_of_deer", true)
  local awake = QuestGetState("bQuest03_awake")
  ActiveObjectActivate("bush", InventoryItemCountIn("antler") == 0 and not QuestGetState("bQuest03_antler"))
  ActiveObjectActivate("altar", not awake)
  ActiveObjectActivate("deer", awake and not QuestGetState("bQuest03_song"))
  ActiveObjectActivate("back_loc08", true)
  DelayedCall(0.5, "loc09_begin")
end

-- The first arrival, once a continued game's quests are restored.
function loc09_begin()
  if QuestGetState("bQuest03_clearing") or GetCurrentLocation() ~= "loc09" then return end
  QuestSetState("bQuest03_clearing", true)
  InventoryRemoveGameTask("scene03_goal_deer")
  InventoryAddTask("antler")
  InventoryAddGameTask("scene03_goal_antler")
  StartDialog("scene03_loc09_guide_01")
end

function loc09_activeObjectClick(name)
  if name == "bush" then
    OpenCloseUp("loc09_closeup_2")
  elseif name == "altar" then
    OpenCloseUp("loc09_closeup")
  elseif name == "deer" then
    StartDialog("scene03_loc09_guide_wait")
  elseif name == "back_loc08" then
    StartLocation("loc08")
  end
end

function loc09_inventoryItemUse(item, name)
  if name == "deer" and item == "feather" then
    StartMiniGame("minigame05")
  else
    StartDialog("scene03_maya_no")
  end
end

function loc09_closeUpClose(closeup)
  if closeup == "loc09_closeup_2" and InventoryItemCountIn("antler") > 0 then
    ActiveObjectActivate("bush", false)
  elseif closeup == "loc09_closeup" and QuestGetState("bQuest03_antler") and not QuestGetState("bQuest03_awake") then
    QuestSetState("bQuest03_awake", true)
    ActiveObjectActivate("altar", false)
    ActiveObjectActivate("deer", true)
    InventoryAddGameTask("scene03_goal_song")
    StartDialog("scene03_loc09_guide_02")
  end
end

function loc09_miniGameFinish(solved, game)
  if game ~= "minigame05" or not solved then return end
  QuestSetState("bQuest03_song", true)
  InventoryRemoveItem("feather")
  ActiveObjectActivate("deer", false)
  InventoryRemoveGameTask("scene03_goal_song")
  SoundPlay("scene03_chime.ogg")
  InventoryAddItem("moon_drop")
  InventoryAddDreamPeace("moon_drop")
  ShowDreamCatcher()
  StartDialog("scene03_loc09_guide_03")
end

-- The way on opens when the deer has said farewell.
function loc09_dialogStop(line)
  if line == "scene03_loc09_maya_03" and QuestGetState("bQuest03_song") then StartScene("cutscene04") end
end

function loc09_sceneClick()
  scene03_sceneClick()
end
