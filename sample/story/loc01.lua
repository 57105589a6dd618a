-- The old town: the guide asks Maya to find the lamp and the book; the gate to the desert
-- opens to the key from the cafe table.
function loc01_start()
  ActorVisible("guide_01", true)
  scene01_onArrival("loc01")
  local open = QuestGetState("bQuest01_gate_open")
  if open then OverlaySpriteDisappear("gate", 0.01) end
  ActiveObjectActivate("cafe", true)
  ActiveObjectActivate("gate", not open)
  ActiveObjectActivate("road", open)
end

function loc01_arrive()
  if not scene01_complete("bQuest01_town") then return end
  InventoryAddTask("lamp")
  InventoryAddTask("book")
  InventoryAddTask("key")
  InventoryAddGameTask("scene01_goal_town")
  TutorialShow("scene01_tutorial_find", 512, 140)
  StartDialog("loc01_guide_hello")
end

function loc01_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc01_objectFind(item)
  TutorialHide()
end

function loc01_activeObjectClick(name)
  if name == "cafe" then
    OpenCloseUp("loc01_closeup")
  elseif name == "gate" then
    StartDialog("loc01_maya_gate")
  elseif name == "road" then
    InventoryRemoveGameTask("scene01_goal_town")
    StartLocation("loc02")
  end
end

function loc01_inventoryItemUse(item, name)
  if name == "gate" and item == "key" then
    InventoryRemoveItem("key")
    QuestSetState("bQuest01_gate_open", true)
    SoundPlay("scene01_gate.ogg")
    OverlaySpriteDisappear("gate", 0.5)
    ActiveObjectActivate("gate", false)
    ActiveObjectActivate("road", true)
  else
    IncrementPinaltie()
  end
end

function loc01_sceneClick(x, y, item)
  IncrementPinaltie()
end
