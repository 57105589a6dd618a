-- The desert: two feathers wake the sundial; its puzzle solved, the dream catcher takes
-- its first piece and the cave's mouth opens.
function loc02_start()
  ActorVisible("arrow_loc2_1", true)
  scene01_onArrival("loc02")
  loc02_update()
end

function loc02_arrive()
  if not scene01_complete("bQuest01_desert") then return end
  InventoryAddTask("feather")
  InventoryAddTask("feather")
  InventoryAddGameTask("scene01_goal_desert")
  -- The hint is ready at once here, so the player meets the button.
  HintTimerFull()
  StartDialog("loc02_guide_feathers")
  loc02_update()
end

-- The sundial waits for both feathers; the cave for the solved sundial.
function loc02_update()
  local solved = QuestGetState("bQuest01_sundial")
  ActiveObjectActivate("sundial", not solved and not HiddenObjectsIsActiveOnLocation("loc02"))
  ActiveObjectActivate("cave", solved)
end

function loc02_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc02_objectFind(item)
  loc02_update()
end

function loc02_activeObjectClick(name)
  if name == "sundial" then
    StartMiniGame("minigame01")
  elseif name == "cave" then
    InventoryRemoveGameTask("scene01_goal_desert")
    StartLocation("loc03")
  end
end

function loc02_miniGameFinish(done, game)
  if not done then return end
  QuestSetState("bQuest01_sundial", true)
  InventoryAddItem("candle")
  InventoryAddDreamPeace("candle")
  ShowDreamCatcher()
  StartDialog("loc02_guide_piece")
  loc02_update()
end

function loc02_sceneClick(x, y, item)
  IncrementPinaltie()
end
