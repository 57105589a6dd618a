-- loc10, the fairground gate: the guide waits by it; the keeper lets Maya in once the
-- ticket, the ribbon and the horn are found. The gear lies loose for whoever wants it.
function loc10_start()
  ActorVisible("guide_10", true)
  if QuestGetState("q04_gate_open") or scene04_haveAll({ "ticket", "ribbon", "horn" }) then
    ActiveObjectActivate("gate_10", true)
  end
  if not QuestGetState("q04_met_guide") then
    QuestSetState("q04_met_guide", true)
    StartDialog("scene04_guide_01")
  end
end

function loc10_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc10_objectFind(item)
  if item ~= "gear" and scene04_haveAll({ "ticket", "ribbon", "horn" }) then
    ActiveObjectActivate("gate_10", true)
    InventoryRemoveGameTask("scene04_goal_gate")
    StartDialog("scene04_guide_02")
  end
end

function loc10_activeObjectClick(name)
  if name == "gate_10" then
    -- The keeper takes what he asked for.
    InventoryRemoveItemAll("ticket")
    InventoryRemoveItemAll("ribbon")
    InventoryRemoveItemAll("horn")
    QuestSetState("q04_gate_open", true)
    StartLocation("loc11")
  end
end

function loc10_sceneClick()
  scene04_missed()
end
