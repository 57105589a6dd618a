-- The loom's gate of scene06.
function loc16_start()
  ActorVisible("guide_16", true)
  ActorVisible("predmety_16", true)
  ActorVisible("chasticy_16", QuestGetState("bQuest06_amulet"))
  -- The medallion grows, and its glow grows and turns, about their middles.
  OverlaySpriteSetHotPoint("medalion", 48, 48)
  OverlaySpriteSetHotPoint("medalion_glow", 75, 75)
  -- The medallion shows only once the amulet stands upright.
  OverlaySpriteDisappear("medalion", 0.001)
  OverlaySpriteDisappear("medalion_glow", 0.001)
  ActiveObjectActivate("amulet", QuestGetState("bQuest06_found") and not QuestGetState("bQuest06_amulet"))
  -- As in scene05: what the view gives waits a frame, for a saved game's restore.
  DelayedCall(0.01, "loc16_arrive")
end

function loc16_arrive()
  if scene06_complete("bQuest06_arrived") then
    InventoryAddTask("star")
    InventoryAddTask("moonstone")
    InventoryAddGameTask("scene06_goal_find")
    StartDialog("scene06_arrive_1")
  elseif QuestGetState("bQuest06_amulet") then
    scene06_medallionGrown()
  end
end

function loc16_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc16_objectFind(item)
  if item == "thread" then
    scene06_say("scene06_thread_1")
    return
  end
  if not HiddenObjectsIsActiveOnLocation("loc16") and scene06_complete("bQuest06_found") then
    InventoryRemoveGameTask("scene06_goal_find")
    InventoryAddGameTask("scene06_goal_amulet")
    ActiveObjectActivate("amulet", true)
    HintTimerFull()
    scene06_say("scene06_found_1")
  end
end

function loc16_activeObjectClick(object)
  if object == "amulet" then StartDialog("scene06_amulet_1") end
end

function loc16_inventoryItemUse(item, object)
  if item == "moonstone" and object == "amulet" then
    StartMiniGame("minigame13")
  else
    IncrementPinaltie()
  end
end

function loc16_sceneClick()
  IncrementPinaltie()
end

function loc16_miniGameFinish(won, game)
  if not (won and game == "minigame13") or not scene06_complete("bQuest06_amulet") then return end
  InventoryRemoveItem("moonstone")
  ActiveObjectActivate("amulet", false)
  InventoryRemoveGameTask("scene06_goal_amulet")
  InventoryAddItem("talisman")
  InventoryAddDreamPeace("talisman")
  ShowDreamCatcher()
  ActorVisible("chasticy_16", true)
  SoundPlay("scene06_medallion.ogg")
  loc16_growMedallion()
  LockInput(true)
  DelayedCall(4.66, "scene06_medallionGrown")
end

-- The view grows the medallion while it appears, to its size in 4.66 seconds; an appear takes
-- twice the time given, so both are whole as they reach it. Once grown it only shimmers.
function loc16_growMedallion()
  OverlaySpriteAppear("medalion", 2.33)
  OverlaySpriteAppear("medalion_glow", 2.33)
end

function scene06_medallionGrown()
  LockInput(false)
  OverlaySpritePulse("medalion", 1.5, true, 0.7)
  OverlaySpritePulse("medalion_glow", 1.5, true, 0.4)
  StartDialog("scene06_home_1")
end

function loc16_dialogStop(line)
  if line == "scene06_home_2" then
    StartScene("cutscene06")
  else
    scene06_sayNext()
  end
end
