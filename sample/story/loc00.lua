-- Maya's room. Finding the book, the feather and the coin wakes the guide; the key found on
-- the floor opens the chest; the chest's opening wakes the night loom, whose woven picture
-- (mini-game 14) shows Victor pulled into the dream. Every step lives in a quest, so a
-- resumed game shows the room as it was left.
local tasks = {
  { name = "loc00_book", item = "book" },
  { name = "loc00_feather", item = "feather" },
  { name = "loc00_coin", item = "coin" },
}

local shown = false  -- this run has put the room in the state its quests tell
local firstHintDue = false  -- the setup's hint waits for the tutorial question's answer

local function tutorial(key, x, y, x1, y1, x2, y2)
  if QuestGetState("bQuest00_tutor") then TutorialShow(key, x, y, x1, y1, x2, y2) end
end

local function allFound()
  for _, task in ipairs(tasks) do
    if InventoryItemCountIn(task.item) < 1 then return false end
  end
  return true
end

-- The room as its quests tell: the chest open or shut.
local function showRoom()
  ActiveObjectActivate("loc00_chest", true)
  ActiveObjectActivate("loc00_loom", true)
  if QuestGetState("bQuest00_chest") then OverlaySpriteAppear("chest_open", 0.5)
  else OverlaySpriteDisappear("chest_open", 0.01) end
end

function loc00_begin()
  if not QuestGetState("bQuest00_setup") then
    QuestSetState("bQuest00_setup", true)
    for _, task in ipairs(tasks) do InventoryAddTask(task.item) end
    InventoryAddGameTask("loc00_goal_find")
    -- The first hint is free, so a new player meets it at once.
    HintTimerFull()
    firstHintDue = true
  end
  -- The answer's own frame runs this before the scene stores the answer in its quests; the
  -- first tutorial hint is shown on the next call, when "bQuest00_tutor" holds it.
  if firstHintDue and QuestGetState("bQuest00_tutor_mb") then
    firstHintDue = false
    tutorial("loc00_tutor_find", 300, 120, 260, 300, 190, 370)
  end
  if not shown then
    shown = true
    showRoom()
  end
end

function loc00_hiddenObjectClick(name)
  HiddenObjectFind(name)
  TutorialHide()
end

function loc00_objectFind(item)
  if QuestGetState("bQuest00_found") or not allFound() then return end
  QuestSetState("bQuest00_found", true)
  InventoryRemoveGameTask("loc00_goal_find")
  InventoryAddGameTask("loc00_goal_chest")
  StartDialog("loc00_dlg_found_1")
end

function loc00_dialogStop(id)
  if id == "loc00_dlg_found_3" then
    tutorial("loc00_tutor_key", 520, 300, 506, 440, 506, 490)
  elseif id == "loc00_dlg_victor_4" then
    QuestSetState("bQuest00_talked", true)
    -- The room's piece of the dream: the feather the guide spoke of.
    InventoryAddDreamPeace("feather")
    ShowDreamCatcher()
    DelayedCall(3, "scene00_toScene01")
  end
end

function loc00_inventoryItemUse(item, object)
  if item ~= "key" or object ~= "loc00_chest" or QuestGetState("bQuest00_chest") then
    IncrementPinaltie()
    return
  end
  InventoryRemoveItem("key")
  SoundPlay("loc00_chest_open.ogg")
  QuestSetState("bQuest00_chest", true)
  InventoryRemoveGameTask("loc00_goal_chest")
  InventoryAddGameTask("loc00_goal_loom")
  showRoom()
  TutorialHide()
  tutorial("loc00_tutor_loom", 420, 120, 640, 250, 700, 290)
end

function loc00_activeObjectClick(name)
  if name == "loc00_loom" and QuestGetState("bQuest00_chest") and not QuestGetState("bQuest00_loom") then
    TutorialHide()
    StartMiniGame("minigame14")
  end
end

function loc00_miniGameFinish(won, name)
  if name ~= "minigame14" or not won then return end
  QuestSetState("bQuest00_loom", true)
  InventoryRemoveGameTask("loc00_goal_loom")
  StartDialog("loc00_dlg_victor_1")
end

-- The hint points at the next thing the room wants.
function onHelpClick()
  if GetCurrentLocation() ~= "loc00" then return end
  for _, task in ipairs(tasks) do
    if InventoryItemCountIn(task.item) < 1 and HiddenObjectIsVisible(task.name) then
      local x, y = HiddenObjectGetPosition(task.name)
      if x then HintShow(x, y) HintTimerReset() end
      return
    end
  end
  local target = QuestGetState("bQuest00_chest") and "loc00_loom" or "loc00_chest"
  local x, y = ActiveObjectGetPosition(target)
  if x then HintShow(x, y) HintTimerReset() end
end

loc00_loaded = true
