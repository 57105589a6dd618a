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

-- One goal card in place of another.
function scene02_goal(old, new)
  if old then InventoryRemoveGameTask(old) end
  if new then InventoryAddGameTask(new) end
end

function scene02_init()
  for _, quest in ipairs(scene02_quests) do QuestRegister(quest) end
end

-- Started from cutscene02 without a view, or from a saved game at its view.
function scene02_start(view)
  if type(view) ~= "string" or view == "" then view = "loc04" end
  MusicPlay("scene02_music.ogg", 0.6, true)
  StartLocation(view)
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

-- The hint button is one global for every scene: scene02 answers it while it is current and
-- hands it on otherwise.
scene02_otherHelp = scene02_otherHelp or onHelpClick
function onHelpClick()
  if GetCurrentScene() == "scene02" then
    scene02_hint()
  elseif scene02_otherHelp then
    scene02_otherHelp()
  end
end

-- The mini-games' cues.
function scene02_minigame03SoundEvent() SoundPlay("scene02_snap.ogg") end
function scene02_minigame04SoundEvent() SoundPlay("scene02_hit.ogg") end
function scene02_minigame15SoundEvent() SoundPlay("scene02_slide.ogg") end
