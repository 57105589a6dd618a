-- The display of the loom: the lens lights it; its tokens open the chest.

-- The display's picture is its lit frame, six after its dark one, once the lens is in.
function loc06_refresh()
  if scene02_done("bQuest02_lensUsed") then OverlaySpriteSetFrameIndex("display", 6) end
  ActiveObjectActivate("display", not scene02_done("bQuest02_tokens"))
  ActiveObjectActivate("chest", scene02_done("bQuest02_tokens") and not scene02_done("bQuest02_thread"))
  ActiveObjectActivate("back_loc05", true)
end

function loc06_start()
  ActorVisible("display_06", true)
  if scene02_firstVisit("bQuest02_display") then
    StartDialog("scene02_display_1")
  end
  loc06_refresh()
end

function loc06_activeObjectClick(name)
  if name == "display" then
    if scene02_done("bQuest02_lensUsed") then
      OpenCloseUp("loc06_closeup")
    else
      StartDialog("scene02_display_lens")
    end
  elseif name == "chest" then
    OpenCloseUp("loc06_closeup_2")
  elseif name == "back_loc05" then
    StartLocation("loc05")
  end
end

function loc06_inventoryItemUse(item, name)
  if item == "lens" and name == "display" then
    InventoryRemoveItem("lens")
    QuestSetState("bQuest02_lensUsed", true)
    OverlaySpriteSetFrameIndex("display", 6)
    scene02_goal("scene02_goal_display", "scene02_goal_tokens")
    OpenCloseUp("loc06_closeup")
  end
end

function loc06_closeUpClose(name)
  loc06_refresh()
end

-- The last line of the scene, whether the chest is still open or not.
function loc06_dialogStop(line)
  if line == "scene02_thread_2" then scene02_leave("cutscene03") end
end
