-- The sample scene01: it loads its views and shows the first one; the story through them
-- comes later.
QuietEvents({ "scene01", "loc01", "loc02", "loc03", "loc01_closeup", "loc02_closeup", "loc03_closeup", "guide_01", "guide_03", "bat", "arrow_loc2_1", "arrow_loc2_2", "arrow_loc2_3", "arrow_loc2_4", "arrow_loc2_5", "arrow_loc2_6", "arrow_loc2_7" })

function scene01_start()
  if StartLocation then StartLocation("loc01") end
end
