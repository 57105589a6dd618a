-- The ledge: the humming shell sits in a crack of the rock. Once Maya has said what it is,
-- the ledge has nothing more to show and closes by itself; the shell's hum makes the hint
-- ready to show where it goes.
function loc03_closeup_hiddenObjectClick(name)
  HiddenObjectFind(name)
end

function loc03_closeup_objectFind(item)
  if item ~= "shell" then return end
  HintTimerFull()
  StartDialog("loc03_maya_shell")
end

function loc03_closeup_dialogStop(line)
  if line == "loc03_maya_shell" then HideCloseUp() end
end
