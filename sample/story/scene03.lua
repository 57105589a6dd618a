-- The sample scene03: it loads its views and shows the first one; the story through them
-- comes later.
QuietEvents({ "scene03", "loc07", "loc08", "loc09", "loc08_closeup", "loc09_closeup", "loc09_closeup_2", "guide_07", "guide_08", "spirit_of_deer" })

function scene03_start()
  if StartLocation then StartLocation("loc07") end
end
