-- Inside the hollow stump: the moss brush, taken whether or not it is asked for.
function loc08_closeup_hiddenObjectClick(name)
  scene03_find(name)
end

function loc08_closeup_sceneClick()
  scene03_sceneClick()
end
