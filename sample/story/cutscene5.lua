-- cutscene5: Maya and Eric by the mended carousel.
function cutscene5_start()
  ActorVisible("maya_cut4", true)
  ActorVisible("eric", true)
  ActorPlayAnimation("eric", "talk")
end
