-- The boathouse of scene05.

-- The boat in the paint's red once it is painted.
function loc14_paintBoat()
  OverlaySpriteSetColor("boat", 255, 120, 110)
end

function loc14_start()
  scene05_enabled = {}
  local boat = QuestGetState("bQuest05_boat")
  if boat then loc14_paintBoat() end
  scene05_activate("chest", true)
  scene05_activate("boat", not boat)
  scene05_activate("to_loc15", boat)
  scene05_activate("to_loc13", true)
  scene05_onArrival("loc14_arrive")
end

function loc14_arrive()
  if GetCurrentLocation() == "loc14" and scene05_complete("bQuest05_boathouse") then
    InventoryAddGameTask("scene05_goal_boat")
  end
end

function loc14_activeObjectClick(object)
  if object == "chest" then
    OpenCloseUp("loc14_closeup")
  elseif object == "boat" then
    StartDialog("scene05_boat_1")
  elseif object == "to_loc15" then
    StartLocation("loc15")
  elseif object == "to_loc13" then
    StartLocation("loc13")
  end
end

function loc14_inventoryItemUse(item, object)
  if item == "brush" and object == "boat" then
    InventoryRemoveItem("brush")
    StartMiniGame("minigame12")
  else
    scene05_miss()
  end
end

function loc14_sceneClick()
  scene05_miss()
end

function loc14_closeUpClose(closeUp)
  if InventoryIsItemIn("brush") then HintTimerFull() end
end

function loc14_miniGameFinish(won, game)
  if won and game == "minigame12" and scene05_complete("bQuest05_boat") then
    InventoryRemoveGameTask("scene05_goal_boat")
    InventoryAddGameTask("scene05_goal_swing")
    scene05_activate("boat", false)
    scene05_activate("to_loc15", true)
    loc14_paintBoat()
    SoundPlay("scene05_done.ogg")
  end
end
