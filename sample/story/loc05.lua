-- The hall where Victor is seen: the gauge, the niche, the way on and the way back.
function loc05_refresh()
  -- The woken gauge lights the niche: its half-light swells to full and back.
  if scene02_done("bQuest02_gauge") and not scene02_done("bQuest02_lens") then
    OverlaySpriteBackPulse("niche_light", 0.8, true)
  else
    OverlaySpriteDisappear("niche_light", 0.001)
  end
  ActiveObjectActivate("gauge", not scene02_done("bQuest02_gauge"))
  ActiveObjectActivate("niche", scene02_done("bQuest02_gauge") and not scene02_done("bQuest02_lens"))
  ActiveObjectActivate("path_loc06", scene02_done("bQuest02_lens"))
  ActiveObjectActivate("back_loc04", true)
  ActiveObjectActivate("victor", true)
end

function loc05_start()
  for _, actor in ipairs({ "viktor_05", "guide_05", "spirit_05_01", "spirit_05_02" }) do ActorVisible(actor, true) end
  if scene02_firstVisit("bQuest02_victor") then
    -- Victor's card stays while the halls' own tasks come and go.
    scene02_goal(nil, "scene02_goal_victor")
    scene02_goal(nil, "scene02_goal_gauge")
    StartDialog("scene02_victor_1")
  end
  loc05_refresh()
end

function loc05_activeObjectClick(name)
  if name == "gauge" then
    StartMiniGame("minigame04")
  elseif name == "niche" then
    OpenCloseUp("loc05_closeup")
  elseif name == "path_loc06" then
    StartLocation("loc06")
  elseif name == "back_loc04" then
    StartLocation("loc04")
  elseif name == "victor" then
    StartDialog("scene02_victor_again")
  end
end

function loc05_miniGameFinish(done, game)
  if not done or game ~= "minigame04" then return end
  QuestSetState("bQuest02_gauge", true)
  scene02_goal("scene02_goal_gauge", "scene02_goal_niche")
  loc05_refresh()
end

function loc05_closeUpClose(name)
  loc05_refresh()
end
