-- The swing under the willow of scene05: it hangs crooked by one rope until Maya ties the
-- other with a bow; fireflies gather on its rope's end, and the swing carries Maya on.
local branches = { { "vetka_05_01", -3, 2.4, 1 }, { "vetka_05_02", 1.4, 2.6, 1 } }

-- The tied swing: straight, the bow on its knot drawn large about its middle, the fireflies.
local function loc15_tied()
  ActorSetRotationZ("kacheli_15", 0)
  OverlaySpriteSetScale("bow", 1.5, 1.5)
  OverlaySpriteAppear("bow", 0.3)
  if ActorIsVisible("kacheli_15") then
    ParticleEmmiterAttache("loc15_fireflies.emt", "kacheli_15", 1)
    ParticleEmmiterStart("loc15_fireflies.emt", true)
  end
end

function loc15_start()
  scene05_enabled = {}
  for _, branch in ipairs(branches) do
    ActorVisible(branch[1], true)
    ActorSetPosition(branch[1], branch[2], branch[3], branch[4])
  end
  ActorVisible("kacheli_15", true)
  ActorSetPosition("kacheli_15", -0.8, 0.6, 0)
  OverlaySpriteSetHotPoint("bow", 24, 24)
  if QuestGetState("bQuest05_swing") then
    loc15_tied()
  else
    ActorSetRotationZ("kacheli_15", -30)
    OverlaySpriteDisappear("bow", 0.001)
  end
  scene05_activate("swing", true)
end

function loc15_activeObjectClick(object)
  if object == "swing" then StartDialog("scene05_swing_1") end
end

function loc15_inventoryItemUse(item, object)
  if item == "rope" and object == "swing" then
    InventoryRemoveItem("rope")
    InventoryRemoveGameTask("scene05_goal_swing")
    QuestSetState("bQuest05_swing", true)
    loc15_tied()
    StartDialog("scene05_swing_tied_1")
  else
    scene05_miss()
  end
end

function loc15_sceneClick()
  scene05_miss()
end

function loc15_dialogStop(line)
  if line == "scene05_swing_tied_3" then StartScene("scene06") end
end
