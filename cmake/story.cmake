# The story: storyc checks the shape of the story files in game/story and turns them into a
# generated source of Shift-JIS tables that the game is compiled with. A shape error stops
# the build with a message naming the file, page and line.
file(GLOB STORY_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/story/*.txt)
set(STORY_GENERATED_DIR ${CMAKE_BINARY_DIR}/story)
set(STORY_GENERATED_SOURCES ${STORY_GENERATED_DIR}/story_content.cpp)
add_custom_command(
  OUTPUT ${STORY_GENERATED_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${STORY_GENERATED_DIR}
  COMMAND storyc ${CMAKE_SOURCE_DIR}/game/story ${STORY_GENERATED_SOURCES}
  DEPENDS storyc ${STORY_FILES}
  COMMENT "Checking the story and building its tables"
  VERBATIM)
