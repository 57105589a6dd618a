-- The niche seen close: the lens.
function loc05_closeup_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc05_closeup_objectFind(item)
  if item ~= "lens" then return end
  QuestSetState("bQuest02_lens", true)
  scene02_goal("scene02_goal_niche", "scene02_goal_display")
  -- The way on is open: the hint is ready to show it.
  HintTimerFull()
end
