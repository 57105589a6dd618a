-- The old altar: the antler goes into its socket.
function loc09_closeup_start()
  local placed = QuestGetState("bQuest03_antler")
  ActiveObjectActivate("antler_socket", not placed)
  if not placed then OverlaySpriteDisappear("antler_placed", 0.001) end
end

function loc09_closeup_activeObjectClick(name)
  StartDialog("scene03_loc09_maya_socket")
end

function loc09_closeup_inventoryItemUse(item, name)
  if name ~= "antler_socket" or item ~= "antler" then
    StartDialog("scene03_maya_no")
    return
  end
  QuestSetState("bQuest03_antler", true)
  InventoryRemoveItem("antler")
  InventoryRemoveGameTask("scene03_goal_antler")
  ActiveObjectActivate("antler_socket", false)
  OverlaySpriteAppear("antler_placed", 0.5)
  SoundPlay("scene03_chime.ogg")
end

function loc09_closeup_sceneClick()
  scene03_sceneClick()
end
