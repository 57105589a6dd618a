-- scene03, the night forest: Maya gathers the forest's gifts at its edge (loc07), cleans the
-- old stone in the glade (loc08, mini-game 06) and brings the spirit of the deer her lost
-- antler (loc09), then sings the deer's song back to her (mini-game 05). The deer opens the
-- way on, and cutscene04 follows.
QuietEvents({ "scene03", "loc07", "loc08", "loc09", "loc08_closeup", "loc09_closeup", "loc09_closeup_2", "guide_07", "guide_08", "spirit_of_deer" })

-- What the scene has done, kept with the profile.
scene03_quests = { "bQuest03_tasks", "bQuest03_gifts", "bQuest03_glade", "bQuest03_stone", "bQuest03_clearing",
  "bQuest03_antler", "bQuest03_awake", "bQuest03_song" }

scene03_views = { "loc07", "loc08", "loc09", "loc08_closeup", "loc09_closeup", "loc09_closeup_2" }

-- Every view answers the events that each view raises; the views' own scripts replace the
-- ones they use.
for _, view in ipairs(scene03_views) do
  for _, suffix in ipairs({ "_stop", "_objectFind", "_dialogStop", "_miniGameFinish" }) do
    if _G[view .. suffix] == nil then _G[view .. suffix] = function() end end
  end
end
function scene03_OnAnimationStart() end

function scene03_init()
  for _, quest in ipairs(scene03_quests) do QuestRegister(quest) end
end

-- A fresh start comes without a view; a saved game continued comes again with its view once
-- the profile is restored, and the game drops the calls delayed before that.
function scene03_start(view)
  if view == nil then
    MusicPlay("scene03_forest.ogg", 0.6, true)
    if QuestGetState("bQuest03_clearing") then
      StartLocation("loc09")
    elseif QuestGetState("bQuest03_glade") then
      StartLocation("loc08")
    else
      StartLocation("loc07")
    end
  else
    StartLocation(view)
  end
end

-- A found object goes to the panel; the task counts once its icon has landed.
function scene03_find(name)
  HiddenObjectFind(name)
end

-- True when every item of the list is held.
function scene03_holds(items)
  for _, item in ipairs(items) do
    if InventoryItemCountIn(item) < 1 then return false end
  end
  return true
end

-- The hint button: the first wanted object of the view, else the view's next step.
scene03_next_steps = {
  loc07 = "path_loc08",
  loc08 = "mossy_stone",
  loc09 = "deer",
}

function scene03_hint()
  local tasks = InventoryGetTasksCount()
  for i = 0, tasks - 1 do
    local item = InventoryGetTaskByIndex(i)
    local count = item and HiddenObjectsByAliasCount(item) or 0
    for k = 0, count - 1 do
      local name = HiddenObjectsGetNameByAliasIndex(item, k)
      local x, y = HiddenObjectGetPosition(name)
      if x ~= nil then
        HintShow(x, y)
        return true
      end
    end
  end
  local step = scene03_next_steps[GetCurrentLocation()]
  if step ~= nil then
    local x, y = ActiveObjectGetPosition(step)
    if x ~= nil then
      HintShow(x, y)
      return true
    end
  end
  return false
end

function onHelpClick()
  if GetCurrentScene() ~= "scene03" then return end
  if scene03_hint() then HintTimerReset() end
end

function scene03_sceneClick()
  IncrementPinaltie()
end
