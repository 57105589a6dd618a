-- loc12_closeup, the chest's lid: a hex lock that the key opens through the hex board, and
-- the amulet beneath it.
function loc12_closeup_start()
  local open = QuestGetState("q04_lock_open")
  ActiveObjectActivate("lock_12c", not open)
  HiddenObjectVisible("amulet_12c", open)
end

function loc12_closeup_activeObjectClick(name)
  if name == "lock_12c" then StartDialog("scene04_maya_lock") end
end

function loc12_closeup_inventoryItemUse(item, name)
  if item == "key" and name == "lock_12c" then
    InventoryRemoveItem("key")
    StartMiniGame("minigame09")
  end
end

function loc12_closeup_miniGameFinish(won, game)
  if game ~= "minigame09" then return end
  if not won then
    InventoryAddItem("key")
    return
  end
  QuestSetState("q04_lock_open", true)
  ActiveObjectActivate("lock_12c", false)
  HiddenObjectVisible("amulet_12c", true)
end

function loc12_closeup_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc12_closeup_objectFind(item)
  if item == "amulet" then QuestSetState("q04_amulet_found", true) end
end
