-- The ledge: the humming shell sits in a crack of the rock.
function loc03_closeup_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc03_closeup_objectFind(item)
  if item == "shell" then StartDialog("loc03_maya_shell") end
end
