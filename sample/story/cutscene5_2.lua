-- cutscene5_2: Maya hears Victor from the lake; he is not there yet, only his voice.
function cutscene5_2_start()
  ActorVisible("maya", true)
end
