-- The sample scene02: it loads its views and shows the first one; the story through them
-- comes later.
QuietEvents({ "scene02", "loc04", "loc05", "loc06", "loc04_closeup", "loc05_closeup", "loc06_closeup", "loc06_closeup_2", "spirit_04_02", "spirit_04_02_glow", "spirit_04_03", "spirit_04_03_glow", "spirit_04_01", "spirit_04_01_glow", "tapes_loc04_left", "tapes_loc04_right", "viktor_05", "spirit_05_01", "spirit_05_02", "guide_05", "display_06" })

function scene02_start()
  if StartLocation then StartLocation("loc04") end
end
