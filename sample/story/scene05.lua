-- The sample scene05: it loads its views and shows the first one; the story through them
-- comes later.
QuietEvents({ "scene05", "loc13", "loc14", "loc14_closeup", "loc15", "fish_13", "baloon_13_01", "baloon_13_02", "baloon_13_03", "kolpak_13", "vetka_05_01", "vetka_05_02", "kacheli_15" })

function scene05_start()
  if StartLocation then StartLocation("loc13") end
end
