-- scene04, the fairground: the gate keeper's three things (loc10), Eric and the broken
-- carousel with the card booth (loc11), and the rainy lane whose chest holds the amulet
-- (loc12 and its close-up). The views' own scripts answer their clicks; this one keeps the
-- scene's progress in quests, so a saved game comes back where it stood.
QuietEvents({ "scene04", "loc10", "loc11", "loc12", "loc12_closeup", "guide_10", "guide_11", "eric_11", "carousel_11", "carousel_broken_11", "kacheli_11" })

scene04_quests = { "q04_met_guide", "q04_gate_open", "q04_met_eric", "q04_carousel_fixed", "q04_cards_won",
  "q04_in_rain", "q04_lock_open", "q04_amulet_found" }

function scene04_init()
  for _, quest in ipairs(scene04_quests) do QuestRegister(quest) end
end

function scene04_start()
  MusicStop("scene04_music.ogg")
  MusicPlay("scene04_music.ogg", 0.6, true)
  if not QuestGetState("q04_gate_open") then
    for _, item in ipairs({ "ticket", "ribbon", "horn" }) do scene04_want(item) end
    scene04_goal("scene04_goal_gate")
  end
  if QuestGetState("q04_in_rain") then StartLocation("loc12")
  elseif QuestGetState("q04_gate_open") then StartLocation("loc11")
  else StartLocation("loc10") end
end

-- A continued game raises the start twice (before and after its progress is restored), so
-- what the start asks for is asked only when it is not asked for yet.
function scene04_want(item)
  for t = 0, InventoryGetTasksCount() - 1 do
    if InventoryGetTaskByIndex(t) == item then return end
  end
  if InventoryItemCountIn(item) == 0 then InventoryAddTask(item) end
end

function scene04_goal(key)
  InventoryRemoveGameTask(key)
  InventoryAddGameTask(key)
end

-- True once every named item has landed in the panel (an icon still flying does not count,
-- so the last landing is the one that answers).
function scene04_haveAll(items)
  for _, item in ipairs(items) do
    if not InventoryIsItemIn(item) then return false end
  end
  return true
end

-- A click beside everything counts towards the misclick penalty.
function scene04_missed()
  IncrementPinaltie()
end

-- The mini-games' sounds.
function scene04_minigame07SoundEvent() PlayCue("scene04_snap.ogg") end
function scene04_minigame08SoundEventRotate() PlayCue("scene04_card.ogg") end
function scene04_minigame08SoundEventHide() PlayCue("scene04_pair.ogg") end
function scene04_minigame09SoundEventSelect() PlayCue("scene04_card.ogg") end
function scene04_minigame09SoundEventMove() PlayCue("scene04_snap.ogg") end

-- The hint points at a wanted hidden object of the view, if one is still there to find.
function scene04_hint()
  for t = 0, InventoryGetTasksCount() - 1 do
    local item = InventoryGetTaskByIndex(t)
    for i = 0, HiddenObjectsByAliasCount(item) - 1 do
      local name = HiddenObjectsGetNameByAliasIndex(item, i)
      local x, y = HiddenObjectGetPosition(name)
      if x and HiddenObjectIsVisible(name) then
        HintShow(x, y)
        return true
      end
    end
  end
  return false
end

-- The hint button is one global for every scene: scene04 answers it while it is current and
-- hands it on otherwise.
scene04_otherHelp = scene04_otherHelp or onHelpClick
function onHelpClick()
  if GetCurrentScene() == "scene04" then
    if scene04_hint() then HintTimerReset() end
  elseif scene04_otherHelp then
    scene04_otherHelp()
  end
end
