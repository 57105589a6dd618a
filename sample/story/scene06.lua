-- The sample scene06: it loads its views and shows the first one; the story through them
-- comes later.
QuietEvents({ "scene06", "loc16", "guide_16", "predmety_16", "chasticy_16" })

function scene06_start()
  if StartLocation then StartLocation("loc16") end
end
