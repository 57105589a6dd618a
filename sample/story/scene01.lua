-- The first dream: Maya follows the guide through the old town (loc01), the desert (loc02)
-- and the bat cave (loc03) to the mouth of the dream tunnel. The views' own scripts tell
-- the story; this one keeps the quests they share, the music and the hint button.
QuietEvents({ "scene01", "loc01", "loc02", "loc03", "loc01_closeup", "loc02_closeup", "loc03_closeup", "guide_01", "guide_03", "bat", "arrow_loc2_1", "arrow_loc2_2", "arrow_loc2_3", "arrow_loc2_4", "arrow_loc2_5", "arrow_loc2_6", "arrow_loc2_7" })

-- Each quest is a step of the story already taken; the profile keeps them, so a game
-- continued here neither asks again for what was found nor hands out a goal twice.
scene01_quests = { "bQuest01_town", "bQuest01_gate_open", "bQuest01_desert", "bQuest01_sundial",
  "bQuest01_cave", "bQuest01_stones" }

function scene01_init()
  for _, quest in ipairs(scene01_quests) do QuestRegister(quest) end
end

-- What a view gives on the first visit (tasks, a goal, a line) waits for the next frame: a
-- continued game runs the view's start once before the profile is restored and once after,
-- and the restore drops the calls still waiting, so only the second start gives, and only
-- what the restored quests say is not given yet.
function scene01_onArrival(view)
  DelayedCall(0.01, view .. "_arrive")
end

-- A quest that is done now and was not before: true once, so each gift is given once.
function scene01_complete(quest)
  if QuestGetState(quest) then return false end
  QuestSetState(quest, true)
  return true
end

-- A continued game starts the scene twice (before and after its progress comes back), and
-- a streamed sound plays one copy at a time: the music starts over.
function scene01_start(where)
  MusicStop("scene01_music.ogg")
  MusicPlay("scene01_music.ogg", 0.6, true)
  StartLocation(where or "loc01")
end

-- What a carried thing opens, by view: with nothing left to find there, the hint leads from
-- the thing's icon in the panel to the place it opens.
scene01_uses = { loc01 = { "key", "gate" }, loc03 = { "shell", "tunnel" } }

function scene01_hintUse(view)
  local use = scene01_uses[view]
  if not use or InventoryItemCountIn(use[1]) < 1 then return end
  local x, y = InventoryGetItemPosition(use[1])
  local tx, ty = ActiveObjectGetPosition(use[2])
  if not (x and tx) then return end
  HintTimerReset()
  HintShow(x, y, tx, ty)
end

-- The hint points at the first asked-for object still lying in the open view, else at the
-- way a carried thing opens.
function scene01_hint()
  local view = GetCurrentLocation()
  if not view then return end
  if not HiddenObjectsIsActiveOnLocation(view) then
    scene01_hintUse(view)
    return
  end
  for i = 0, InventoryGetTasksCount() - 1 do
    local item = InventoryGetTaskByIndex(i)
    for k = 0, HiddenObjectsByAliasCount(item) - 1 do
      local name = HiddenObjectsGetNameByAliasIndex(item, k)
      if name and HiddenObjectIsVisible(name) and not HiddenObjectIsLocked(name) then
        local x, y = HiddenObjectGetPosition(name)
        HintTimerReset()
        HintShow(x, y)
        return
      end
    end
  end
end
onHelpClick = scene01_hint

-- While the bat flies its round, nothing of the cave takes a click.
function scene01_OnAnimationStart(track)
  if track == "arm_wave.mea" then LockInput(true) end
end

-- The puzzles' cues: the sundial's shadow turning, the tile frame moving and a block turning.
function scene01_minigame01SoundEvent() PlayCue("scene01_turn.ogg") end
function scene01_minigame02SoundEvent(moved) PlayCue(moved and "scene01_frame.ogg" or "scene01_tiles.ogg") end
