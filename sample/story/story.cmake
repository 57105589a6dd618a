# The story's sample data: its scripts and view files as they stand, one figure written
# under every actor file name (the spirits' and their glows' translucent ones), the emitters of
# the views with smoke, sand and rain as they stand, the scenes' item tables, sounds and the
# views' pictures.
file(GLOB nl_story_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/story/*.lua
  ${CMAKE_CURRENT_SOURCE_DIR}/story/*.xml ${CMAKE_CURRENT_SOURCE_DIR}/story/emitters/*.emt)
set(nl_story_actors
  viktor_loc00 dreamtunell_out guide_loc01 guide_loc03 bat_loc03
  arrow_loc02_01 arrow_loc02_02 arrow_loc02_03 arrow_loc02_04 arrow_loc02_05 arrow_loc02_06 arrow_loc02_07
  tapes_loc04 viktor_loc05 guide_loc05 display_loc06 guide_loc07 guide_loc08 guide_loc10 guide_loc11 eric_loc11
  loc11_carousel loc11_carousel_broken loc11_kacheli fish_loc13 baloon_loc13_01 baloon_loc13_02 baloon_loc13_03
  kolpak_loc13 vetka_01_loc_15 vetka_02_loc_15 kacheli_loc_15 guide_loc16 predmety_letaut_loc16
  chasticy_letaut_loc_16 maya_cut viktor_cut dreamtunell maya_cut4 eric_cut4 amulet_cut_scene talisman_cut)
set(nl_story_spirits spirit_loc04 spirit_loc05 spirit_of_deer)
set(nl_story_glows spirit_stand_loc04 spirit_walk_loc04 spirit_sit_loc04)
set(nl_story_outputs)
foreach(src IN LISTS nl_story_files)
  get_filename_component(leaf ${src} NAME)
  add_custom_command(OUTPUT ${NL_SAMPLE_DATA}/${leaf}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${NL_SAMPLE_DATA}/${leaf}
    DEPENDS ${src} COMMENT "Copying ${leaf}")
  list(APPEND nl_story_outputs ${NL_SAMPLE_DATA}/${leaf})
endforeach()
foreach(actor IN LISTS nl_story_actors nl_story_spirits nl_story_glows)
  set(figure story_figure)
  if(actor IN_LIST nl_story_spirits)
    set(figure story_spirit)
  elseif(actor IN_LIST nl_story_glows)
    set(figure story_spirit_glow)
  endif()
  add_custom_command(OUTPUT ${NL_SAMPLE_DATA}/${actor}.act
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/story/${figure}.act ${NL_SAMPLE_DATA}/${actor}.act
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/story/${figure}.act COMMENT "Writing the figure ${actor}")
  list(APPEND nl_story_outputs ${NL_SAMPLE_DATA}/${actor}.act)
endforeach()
file(GLOB nl_story_floors CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/story/*_floor.txt)
foreach(src IN LISTS nl_story_floors)
  get_filename_component(stem ${src} NAME_WE)
  string(REGEX REPLACE "_floor$" "" stem ${stem})
  add_custom_command(OUTPUT ${NL_SAMPLE_DATA}/${stem}.flr
    COMMAND ${CMAKE_COMMAND} -E make_directory ${NL_SAMPLE_DATA}
    COMMAND nl_floormap ${src} ${NL_SAMPLE_DATA}/${stem}.flr
    DEPENDS nl_floormap ${src} COMMENT "Compiling the floor map ${stem}")
  list(APPEND nl_story_outputs ${NL_SAMPLE_DATA}/${stem}.flr)
endforeach()
# The views' pictures (drawn from pictures/*.txt, the rest plain) are packed into "story.pak";
# the item tables and the sounds stay loose.
file(GLOB nl_story_descriptions CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/story/pictures/*.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/story/items/*.txt ${CMAKE_CURRENT_SOURCE_DIR}/story/sounds/*.txt)
set(nl_story_pictures ${CMAKE_BINARY_DIR}/story-pictures)
set(nl_story_stamp ${CMAKE_BINARY_DIR}/sample-story.stamp)
add_custom_command(OUTPUT ${nl_story_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${nl_story_pictures}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NL_SAMPLE_DATA} ${nl_story_pictures}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:nl_storygen> ${NL_SAMPLE_DATA}
          ${nl_story_pictures} ${CMAKE_CURRENT_SOURCE_DIR}/story
  COMMAND ${CMAKE_COMMAND} -E touch ${nl_story_stamp}
  DEPENDS nl_storygen ${nl_panel_stamp} ${nl_story_descriptions}
  COMMENT "Drawing the story views and writing the scenes' item tables and sounds")
add_custom_command(OUTPUT ${NL_SAMPLE_DATA}/story.pak
  COMMAND nl_pak --compress ${NL_SAMPLE_DATA}/story.pak ${nl_story_pictures}
  DEPENDS nl_pak ${nl_story_stamp}
  COMMENT "Packing the story views' pictures")
add_custom_target(sample_story DEPENDS ${nl_story_outputs} ${NL_SAMPLE_DATA}/story.pak)
add_dependencies(sample_story sample_panel)
add_dependencies(sample_data sample_story)
