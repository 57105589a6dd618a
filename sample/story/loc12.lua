-- loc12, the rainy lane: the rain starts as Maya arrives; the umbrella is to be found (the
-- hint is ready for it), the key lies in a puddle and the chest opens into its close-up.
-- Once the amulet is out, the guide sends Maya on.
function loc12_start()
  -- The view ran its rain ahead when it was loaded; steps of a whole second here would drop
  -- the next drops all at once, in one sheet.
  ParticleEmmiterStart("loc12_rain.emt", true)
  PlayCue("scene04_rain.ogg", 0.5)
  ActiveObjectActivate("chest_12", true)
  if InventoryItemCountIn("umbrella") < 1 and InventoryGetTasksCount() == 0 then
    scene04_want("umbrella")
    HintTimerFull()
    StartDialog("scene04_maya_rain")
  end
end

function loc12_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc12_activeObjectClick(name)
  if name == "chest_12" then OpenCloseUp("loc12_closeup") end
end

function loc12_closeUpClose(closeUp)
  if closeUp == "loc12_closeup" and QuestGetState("q04_amulet_found") then
    InventoryRemoveGameTask("scene04_goal_rain")
    StartDialog("scene04_guide_03")
  end
end

function loc12_dialogStop(id)
  if id == "scene04_guide_04" then StartScene("cutscene05") end
end

function loc12_sceneClick()
  scene04_missed()
end
