-- The hall of spirits: the charms, the altar and the locked door.
scene02_charms = { "mask", "bell", "shell" }

function loc04_refresh()
  ActiveObjectActivate("altar", scene02_done("bQuest02_charms"))
  ActiveObjectActivate("door_loc05", true)
end

-- Where each spirit stands and what it plays. The view pulses the opacity of the third one
-- and of its glow, so that pair stands in front, clear of the others, and moves as one: the
-- glow a hair nearer, over its spirit.
loc04_spirits = {
  { "spirit_04_01", -3.3, 1.9, 4, "idle" }, { "spirit_04_02", -0.9, 2.9, 6, "idle" },
  { "spirit_04_03", 0.4, 0.3, 0, "arm_idle_a" }, { "spirit_04_03_glow", 0.4, 0.3, -0.05, "arm_idle_a" },
}

function loc04_start()
  for _, spirit in ipairs(loc04_spirits) do
    ActorVisible(spirit[1], true)
    ActorSetPosition(spirit[1], spirit[2], spirit[3], spirit[4])
    ActorPlayAnimation(spirit[1], spirit[5], true)
  end
  if scene02_firstVisit("bQuest02_intro") then
    for _, charm in ipairs(scene02_charms) do scene02_task(charm) end
    scene02_goal(nil, "scene02_goal_charms")
    HintTimerFull()
    StartDialog("scene02_hall_1")
  end
  loc04_refresh()
end

function loc04_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc04_objectFind(item)
  if scene02_done("bQuest02_charms") then return end
  for _, charm in ipairs(scene02_charms) do
    if not InventoryIsItemIn(charm) then return end
  end
  QuestSetState("bQuest02_charms", true)
  scene02_goal("scene02_goal_charms", "scene02_goal_altar")
  loc04_refresh()
  StartDialog("scene02_charms_1")
end

function loc04_activeObjectClick(name)
  if name == "altar" then
    OpenCloseUp("loc04_closeup")
  elseif name == "door_loc05" then
    if scene02_done("bQuest02_door") then
      StartLocation("loc05")
    else
      StartDialog("scene02_door_locked")
    end
  end
end

function loc04_inventoryItemUse(item, name)
  if item == "key" and name == "door_loc05" then
    InventoryRemoveItem("key")
    QuestSetState("bQuest02_door", true)
    scene02_goal("scene02_goal_door", nil)
    StartLocation("loc05")
  end
end

function loc04_closeUpClose(name)
  loc04_refresh()
end
