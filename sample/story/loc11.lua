-- loc11, the carousel square: Eric stands by the broken carousel; the gear mends it (the
-- piece puzzle), then the card booth opens (the memory cards) and the path leads on.
function loc11_showActors()
  local fixed = QuestGetState("q04_carousel_fixed")
  ActorVisible("guide_11", true)
  ActorVisible("eric_11", true)
  ActorVisible("kacheli_11", true)
  ActorVisible("carousel_11", fixed)
  ActorVisible("carousel_broken_11", not fixed)
end

-- Mended, the carousel opens the booth, which then wants working: a gear shows over it.
function loc11_openBooth()
  ActiveObjectSetCursorType("booth_11", "gear")
  ActiveObjectActivate("booth_11", not QuestGetState("q04_cards_won"))
end

function loc11_start()
  loc11_showActors()
  ActiveObjectActivate("eric_11", true)
  ActiveObjectActivate("carousel_11", not QuestGetState("q04_carousel_fixed"))
  if QuestGetState("q04_carousel_fixed") then loc11_openBooth() end
  ActiveObjectActivate("path_11", QuestGetState("q04_cards_won"))
  if not QuestGetState("q04_met_eric") then
    QuestSetState("q04_met_eric", true)
    scene04_goal("scene04_goal_carousel")
    StartDialog("scene04_eric_01")
  end
end

function loc11_activeObjectClick(name)
  if name == "eric_11" then
    if QuestGetState("q04_carousel_fixed") then StartDialog("scene04_eric_03")
    else StartDialog("scene04_eric_hint") end
  elseif name == "carousel_11" then
    StartDialog("scene04_maya_gear")
  elseif name == "booth_11" then
    StartMiniGame("minigame08")
  elseif name == "path_11" then
    QuestSetState("q04_in_rain", true)
    StartLocation("loc12")
  end
end

function loc11_inventoryItemUse(item, name)
  if item == "gear" and name == "carousel_11" then
    InventoryRemoveItem("gear")
    StartMiniGame("minigame07")
  end
end

function loc11_miniGameFinish(won, game)
  if game == "minigame07" then
    if not won then
      -- Left unmended: the gear comes back for another try.
      InventoryAddItem("gear")
      return
    end
    QuestSetState("q04_carousel_fixed", true)
    loc11_showActors()
    ActiveObjectActivate("carousel_11", false)
    loc11_openBooth()
    InventoryRemoveGameTask("scene04_goal_carousel")
    InventoryAddGameTask("scene04_goal_cards")
    StartDialog("scene04_eric_02")
  elseif game == "minigame08" and won then
    QuestSetState("q04_cards_won", true)
    ActiveObjectActivate("booth_11", false)
    ActiveObjectActivate("path_11", true)
    InventoryRemoveGameTask("scene04_goal_cards")
    InventoryAddGameTask("scene04_goal_rain")
    InventoryAddDreamPeace("dreampiece")
    ShowDreamCatcher()
  end
end

function loc11_sceneClick()
  scene04_missed()
end
