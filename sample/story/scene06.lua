-- scene06, the loom's gate: the guide asks for the star and the moonstone; the moonstone
-- wakes the amulet, Maya turns it upright (mini-game 13), the medallion grows out of it
-- and the guide sends her home with the talisman (cutscene06).
QuietEvents({ "scene06", "loc16", "guide_16", "predmety_16", "chasticy_16" })

scene06_quests = { "bQuest06_arrived", "bQuest06_found", "bQuest06_amulet" }

function scene06_init()
  for _, quest in ipairs(scene06_quests) do QuestRegister(quest) end
end

function scene06_start()
  StartLocation("loc16")
end

function scene06_complete(quest)
  if QuestGetState(quest) then return false end
  QuestSetState(quest, true)
  return true
end

-- The hint: a wanted thing still lying here, else the amulet once it can be used.
function scene06_help()
  if HintAtWantedObject() then return end
  if QuestGetState("bQuest06_found") and not QuestGetState("bQuest06_amulet") then
    local x, y = ActiveObjectGetPosition("amulet")
    HintShow(x, y)
    HintTimerReset()
  end
end

-- A line asked for while another is spoken waits its turn, so none cuts another short; the
-- view's dialogue stop says the next one.
scene06_waiting = {}
function scene06_say(line)
  if IsDialogActive() then table.insert(scene06_waiting, line) else StartDialog(line) end
end

function scene06_sayNext()
  local line = table.remove(scene06_waiting, 1)
  if line then StartDialog(line) end
end

function onHelpClick()
  if GetCurrentScene() == "scene06" then scene06_help() end
end
