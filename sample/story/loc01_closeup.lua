-- The cafe table: the gate key lies by a cup.
function loc01_closeup_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc01_closeup_objectFind(item)
  if item == "key" then StartDialog("loc01_maya_key") end
end
