-- The hall as Victor is pulled on: its lines are shown by cutscene03's steps.
cutscene3_loaded = true
