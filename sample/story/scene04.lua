-- The sample scene04: it loads its views and shows the first one; the story through them
-- comes later.
QuietEvents({ "scene04", "loc10", "loc11", "loc12", "loc12_closeup", "guide_10", "guide_11", "eric_11", "carousel_11", "carousel_broken_11", "kacheli_11" })

function scene04_start()
  if StartLocation then StartLocation("loc10") end
end
