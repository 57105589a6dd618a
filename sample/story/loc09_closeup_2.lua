-- Inside the bush: the deer's lost antler.
function loc09_closeup_2_hiddenObjectClick(name)
  scene03_find(name)
end

function loc09_closeup_2_sceneClick()
  scene03_sceneClick()
end
