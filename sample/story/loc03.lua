-- The bat cave: the bat tells of the tunnel, the fallen stones hold the tile puzzle, the
-- ledge keeps the shell and the tunnel opens to it: the way on to Victor.
function loc03_start()
  ActorVisible("guide_03", true)
  ActorVisible("bat", true)
  scene01_onArrival("loc03")
  local cleared = QuestGetState("bQuest01_stones")
  ActiveObjectActivate("bat", true)
  ActiveObjectActivate("stones", not cleared)
  ActiveObjectActivate("ledge", cleared)
  ActiveObjectActivate("tunnel", cleared)
end

function loc03_arrive()
  if not scene01_complete("bQuest01_cave") then return end
  InventoryAddTask("shell")
  InventoryAddGameTask("scene01_goal_cave")
end

-- Each beat of the bat's wings sounds; its round over, it speaks.
function loc03_animationTag(actor, track, tag)
  if actor == "bat" then PlayCue("scene01_flap.ogg") end
end

function loc03_animationEnd(actor, track)
  if actor ~= "bat" or track ~= "arm_wave.mea" then return end
  LockInput(false)
  StartDialog("loc03_bat_hello")
end

function loc03_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc03_activeObjectClick(name)
  if name == "bat" then
    -- The bat flies a round before it speaks.
    ActorPlayAnimation("bat", "arm_wave")
  elseif name == "stones" then
    StartMiniGame("minigame02")
  elseif name == "ledge" then
    OpenCloseUp("loc03_closeup")
  elseif name == "tunnel" then
    StartDialog("loc03_maya_tunnel")
  end
end

function loc03_miniGameFinish(done, game)
  if not done then return end
  QuestSetState("bQuest01_stones", true)
  ActiveObjectActivate("stones", false)
  ActiveObjectActivate("ledge", true)
  ActiveObjectActivate("tunnel", true)
  StartDialog("loc03_guide_ledge")
end

function loc03_inventoryItemUse(item, name)
  if name == "tunnel" and item == "shell" then
    InventoryRemoveItem("shell")
    InventoryRemoveGameTask("scene01_goal_cave")
    SoundPlay("scene01_tunnel.ogg")
    StartScene("cutscene02")
  else
    IncrementPinaltie()
  end
end

function loc03_sceneClick(x, y, item)
  IncrementPinaltie()
end
