-- The lake shore of scene05.
function loc13_start()
  scene05_enabled = {}
  -- A twentieth of the lake's width a second.
  OverlaySpriteSetScrollSpeed("ripples", 0.05, 0)
  ActorVisible("kolpak_13", true)
  scene05_onArrival("loc13_arrive")
  local shore = QuestGetState("bQuest05_shore")
  local fish = QuestGetState("bQuest05_fish")
  local balloons = QuestGetState("bQuest05_balloons")
  scene05_activate("lake", shore and not fish)
  scene05_activate("balloons", fish and not balloons)
  scene05_activate("to_loc14", balloons)
  ActorVisible("fish_13", fish)
  for n = 1, 3 do ActorVisible("baloon_13_0" .. n, not balloons) end
end

function loc13_arrive()
  if GetCurrentLocation() ~= "loc13" or not scene05_complete("bQuest05_arrived") then return end
  InventoryAddTask("shell")
  InventoryAddTask("reed")
  InventoryAddTask("pebble")
  InventoryAddGameTask("scene05_goal_shore")
  -- The lake is new: the hint is ready from the start.
  HintTimerFull()
  StartDialog("scene05_arrive_1")
end

function loc13_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc13_objectFind(item)
  if item == "net" then return end
  if not HiddenObjectsIsActiveOnLocation("loc13") and scene05_complete("bQuest05_shore") then
    InventoryRemoveGameTask("scene05_goal_shore")
    InventoryAddGameTask("scene05_goal_fish")
    scene05_activate("lake", true)
    -- The net is the next step; the hint shows where it goes.
    HintTimerFull()
    StartDialog("scene05_shore_1")
  end
end

function loc13_inventoryItemUse(item, object)
  if item == "net" and object == "lake" then
    InventoryRemoveItem("net")
    ActorVisible("fish_13", true)
    SoundPlay("scene05_splash.ogg")
    StartMiniGame("minigame10")
  else
    scene05_miss()
  end
end

function loc13_activeObjectClick(object)
  if object == "balloons" then
    StartMiniGame("minigame11")
  elseif object == "to_loc14" then
    StartLocation("loc14")
  elseif object == "lake" then
    StartDialog("scene05_lake_1")
  end
end

function loc13_sceneClick()
  scene05_miss()
end

function loc13_miniGameFinish(won, game)
  if not won then return end
  if game == "minigame10" and scene05_complete("bQuest05_fish") then
    scene05_activate("lake", false)
    InventoryRemoveGameTask("scene05_goal_fish")
    InventoryAddGameTask("scene05_goal_balloons")
    InventoryAddItem("scale")
    InventoryAddDreamPeace("scale")
    ShowDreamCatcher()
    scene05_activate("balloons", true)
  elseif game == "minigame11" and scene05_complete("bQuest05_balloons") then
    scene05_activate("balloons", false)
    for n = 1, 3 do ActorVisible("baloon_13_0" .. n, false) end
    InventoryRemoveGameTask("scene05_goal_balloons")
    scene05_activate("to_loc14", true)
    StartDialog("scene05_balloons_1")
  end
end
