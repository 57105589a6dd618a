-- The swing under the willow of scene05: the rope ties it, and the swing carries Maya on.
function loc15_start()
  scene05_enabled = {}
  ActorVisible("vetka_05_01", true)
  ActorVisible("vetka_05_02", true)
  ActorVisible("kacheli_15", QuestGetState("bQuest05_swing"))
  scene05_activate("swing", true)
end

function loc15_activeObjectClick(object)
  if object == "swing" then StartDialog("scene05_swing_1") end
end

function loc15_inventoryItemUse(item, object)
  if item == "rope" and object == "swing" then
    InventoryRemoveItem("rope")
    InventoryRemoveGameTask("scene05_goal_swing")
    QuestSetState("bQuest05_swing", true)
    ActorVisible("kacheli_15", true)
    StartDialog("scene05_swing_tied_1")
  else
    scene05_miss()
  end
end

function loc15_sceneClick()
  scene05_miss()
end

function loc15_dialogStop(line)
  if line == "scene05_swing_tied_3" then StartScene("scene06") end
end
