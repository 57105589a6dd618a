-- scene05, the lake: Maya finds what the shore hides, catches the silver fish with the
-- net (the match-three), lights the balloons in their order, paints the old boat with the
-- brush from the chest and ties the swing with the rope; the swing carries her on to the
-- loom's gate (scene06). Each step is a quest, so a loaded game takes up where it was.
QuietEvents({ "scene05", "loc13", "loc14", "loc14_closeup", "loc15", "fish_13", "baloon_13_01", "baloon_13_02", "baloon_13_03", "kolpak_13", "vetka_05_01", "vetka_05_02", "kacheli_15" })

scene05_quests = { "bQuest05_arrived", "bQuest05_shore", "bQuest05_fish", "bQuest05_balloons",
  "bQuest05_boathouse", "bQuest05_chest", "bQuest05_boat", "bQuest05_swing" }

function scene05_init()
  for _, quest in ipairs(scene05_quests) do QuestRegister(quest) end
end

-- A loaded game goes back to the location it was saved in.
scene05_locations = { loc13 = true, loc14 = true, loc15 = true }
function scene05_start(location)
  if not scene05_locations[location] then location = "loc13" end
  StartLocation(location)
end

-- What a view gives the player on arrival (tasks, goals, a line) waits for the next frame:
-- a saved game's start runs the view's start once before the profile is restored and once
-- after, and the restore drops the calls still waiting, so only the second one gives.
function scene05_onArrival(fn)
  DelayedCall(0.01, fn)
end

-- A quest that is done now and was not before: true once, so each step runs once.
function scene05_complete(quest)
  if QuestGetState(quest) then return false end
  QuestSetState(quest, true)
  return true
end

-- The hint: the first wanted thing still lying in the view, else the object the story
-- waits on there.
scene05_waitingOn = { loc13 = { "lake", "balloons", "to_loc14" }, loc14 = { "chest", "boat", "to_loc15" },
  loc15 = { "swing" } }

function scene05_help()
  if HintAtWantedObject() then return end
  local objects = scene05_waitingOn[GameGetCurrentLocation()]
  if objects then
    for _, object in ipairs(objects) do
      if scene05_enabled[object] then
        local x, y = ActiveObjectGetPosition(object)
        HintShow(x, y)
        HintTimerReset()
        return
      end
    end
  end
end

function onHelpClick()
  if GetCurrentScene() == "scene05" then scene05_help() end
end

-- What the story has switched on, so the hint names only what can be used.
scene05_enabled = {}
function scene05_activate(object, on)
  ActiveObjectActivate(object, on)
  scene05_enabled[object] = on
end

-- A click on nothing useful, or an item where it does not belong, counts as a miss.
function scene05_miss()
  IncrementPinaltie()
end

-- The puzzles' cues: the fish's stones swapped (or not), a line made, a board renewed; a
-- balloon pressed; the paint taken up, laid on and put back.
function scene05_minigame10SoundEventMove(made) PlayCue(made and "scene05_swap.ogg" or "scene05_noswap.ogg") end
function scene05_minigame10SoundEventValidCombination() PlayCue("scene05_line.ogg") end
function scene05_minigame10SoundEventAllRenew() PlayCue("scene05_renew.ogg") end
function scene05_minigame11SoundEvent() PlayCue("scene05_balloon.ogg") end
function scene05_minigame12SoundEventTake() PlayCue("scene05_take.ogg") end
function scene05_minigame12SoundEventPaint() PlayCue("scene05_paint.ogg") end
function scene05_minigame12SoundEventDrop() PlayCue("scene05_drop.ogg") end
