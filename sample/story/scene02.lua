-- scene02: the hall of spirits (loc04), the hall where Victor is seen (loc05) and the display
-- of the loom (loc06). Three charms wake the altar, whose mosaic gives the key to Victor's
-- hall; the spirits' gauge opens a niche with a lens; the lens lights the display, whose
-- tokens open the chest with the silver thread, a piece of the dream. Then cutscene03.
QuietEvents({ "scene02", "loc04", "loc05", "loc06", "loc04_closeup", "loc05_closeup", "loc06_closeup", "loc06_closeup_2", "spirit_04_02", "spirit_04_02_glow", "spirit_04_03", "spirit_04_03_glow", "spirit_04_01", "spirit_04_01_glow", "tapes_loc04_left", "tapes_loc04_right", "viktor_05", "spirit_05_01", "spirit_05_02", "guide_05", "display_06" })

-- The scene's progress, in the order the profile keeps the quest bits.
scene02_quests = { "bQuest02_intro", "bQuest02_charms", "bQuest02_mosaic", "bQuest02_door", "bQuest02_victor",
  "bQuest02_gauge", "bQuest02_lens", "bQuest02_display", "bQuest02_lensUsed", "bQuest02_tokens", "bQuest02_thread" }

function scene02_done(quest)
  return QuestGetState(quest) == true
end

-- One goal card in place of another. A view's first visit may run twice when a saved game
-- is continued (before and after the save is restored), so a card is never shown twice.
function scene02_goal(old, new)
  if old then InventoryRemoveGameTask(old) end
  if new then
    InventoryRemoveGameTask(new)
    InventoryAddGameTask(new)
  end
end

-- An item to find, unless it is wanted or carried already.
function scene02_task(item)
  for i = 0, InventoryGetTasksCount() - 1 do
    if InventoryGetTaskByIndex(i) == item then return end
  end
  if InventoryItemCountIn(item) == 0 then InventoryAddTask(item) end
end

function scene02_init()
  for _, quest in ipairs(scene02_quests) do QuestRegister(quest) end
  scene02_fresh = true
end

-- Started from cutscene02 without a view, or from a saved game at its view: first by the
-- scripts' StartScene, when nothing of the save is restored yet (the views then show
-- themselves but start nothing of their first visit), then again once it is.
function scene02_start(view)
  local given = type(view) == "string" and view ~= ""
  scene02_quiet = given and scene02_fresh
  scene02_fresh = false
  if not scene02_quiet then scene02_music() end
  StartLocation(given and view or "loc04")
  scene02_quiet = false
end

-- A view's first visit, unless a saved game is still being restored.
function scene02_firstVisit(quest)
  if scene02_quiet or scene02_done(quest) then return false end
  QuestSetState(quest, true)
  return true
end

-- A sound file plays one instance at a time: the music asked for again while it still
-- sounds starts over.
function scene02_music()
  MusicStop("scene02_music.ogg")
  MusicPlay("scene02_music.ogg", 0.6, true)
end


function scene02_leave(nextScene)
  MusicStop("scene02_music.ogg")
  StartScene(nextScene)
end

-- The hint points at a wanted hidden object of the view, when one can be seen.
function scene02_hint()
  for i = 0, InventoryGetTasksCount() - 1 do
    local item = InventoryGetTaskByIndex(i)
    if item then
      for j = 0, HiddenObjectsByAliasCount(item) - 1 do
        local name = HiddenObjectsGetNameByAliasIndex(item, j)
        if name and HiddenObjectIsVisible(name) == true and HiddenObjectIsLocked(name) == false then
          local x, y = HiddenObjectGetPosition(name)
          HintShow(x, y)
          HintTimerReset()
          return true
        end
      end
    end
  end
  return false
end

-- The way on from a view where nothing is left to find, once it is open.
scene02_ways = { loc05 = "path_loc06" }

function scene02_hintWay()
  local way = scene02_ways[GetCurrentLocation()]
  if not way or not scene02_done("bQuest02_lens") then return false end
  local x, y = ActiveObjectGetPosition(way)
  if not x then return false end
  HintWalkShow(x, y)
  HintTimerReset()
  return true
end

-- The hint button is one global for every scene: scene02 answers it while it is current and
-- hands it on otherwise.
scene02_otherHelp = scene02_otherHelp or onHelpClick
function onHelpClick()
  if GetCurrentScene() == "scene02" then
    if not scene02_hint() then scene02_hintWay() end
  elseif scene02_otherHelp then
    scene02_otherHelp()
  end
end

-- The mini-games' cues.
function scene02_minigame03SoundEvent() PlayCue("scene02_snap.ogg") end
function scene02_minigame04SoundEvent() PlayCue("scene02_hit.ogg") end
function scene02_minigame15SoundEvent() PlayCue("scene02_slide.ogg") end
