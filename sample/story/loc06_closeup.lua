-- The display seen close: the token cross.
function loc06_closeup_start()
  ActiveObjectActivate("tokens", not scene02_done("bQuest02_tokens"))
end

function loc06_closeup_activeObjectClick(name)
  if name == "tokens" then StartMiniGame("minigame15") end
end

function loc06_closeup_miniGameFinish(done, game)
  if not done or game ~= "minigame15" then return end
  QuestSetState("bQuest02_tokens", true)
  ActiveObjectActivate("tokens", false)
  scene02_task("silver_thread")
  scene02_goal("scene02_goal_tokens", "scene02_goal_chest")
end
