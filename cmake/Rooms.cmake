# The platform's rooms: one static library per folder of src/platform, each allowed to see only
# its own headers and those of the rooms below it. The compiler enforces the arrows: a room's
# include path is a folder of links to exactly the headers it may use, so an include against
# the arrows fails with "No such file or directory".
#
#   curbside_room(NAME DIR folder [DEPS room...] [LIBS library...])
#
# NAME is the room's name (target curbside_NAME), DIR its folder under src/platform, DEPS the
# rooms directly below it (declared earlier), LIBS outside libraries it links.

# Fills ROOT with links to the headers of every room in the list VISIBLE.
function(_curbside_link_headers root visible)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(room ${visible})
    get_property(room_dir GLOBAL PROPERTY CURBSIDE_ROOM_DIR_${room})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/${room_dir}/*.h)
    set(into ${root}/platform)
    if(NOT room_dir STREQUAL ".")
      set(into ${root}/platform/${room_dir})
    endif()
    file(MAKE_DIRECTORY ${into})
    foreach(header ${headers})
      get_filename_component(header_name ${header} NAME)
      file(CREATE_LINK ${header} ${into}/${header_name} SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

# The rooms a room may see: itself and, through DEPS, everything below it.
function(_curbside_visible out name)
  set(visible ${name})
  foreach(dep ${ARGN})
    get_property(dep_visible GLOBAL PROPERTY CURBSIDE_ROOM_VISIBLE_${dep})
    if(NOT dep_visible)
      message(FATAL_ERROR "room ${name}: room ${dep} is not declared (declare rooms bottom first)")
    endif()
    list(APPEND visible ${dep_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set(${out} ${visible} PARENT_SCOPE)
endfunction()

function(curbside_room name)
  cmake_parse_arguments(ROOM "" "DIR" "DEPS;LIBS" ${ARGN})
  set(target curbside_${name})
  set_property(GLOBAL PROPERTY CURBSIDE_ROOM_DIR_${name} ${ROOM_DIR})
  _curbside_visible(visible ${name} ${ROOM_DEPS})
  set_property(GLOBAL PROPERTY CURBSIDE_ROOM_VISIBLE_${name} ${visible})

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/${ROOM_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
    _curbside_link_headers(${CMAKE_BINARY_DIR}/rooms/${name} "${visible}")
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/rooms/${name})
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  foreach(dep ${ROOM_DEPS})
    target_link_libraries(${target} ${scope} curbside_${dep})
  endforeach()
  if(ROOM_LIBS)
    target_link_libraries(${target} ${scope} ${ROOM_LIBS})
  endif()
endfunction()

# Gives TARGET (tests, benches: not a room) a private include root that sees ROOMS and what
# lies below them.
function(curbside_room_root target)
  _curbside_visible(visible _${target} ${ARGN})
  list(REMOVE_ITEM visible _${target})
  _curbside_link_headers(${CMAKE_BINARY_DIR}/rooms/${target} "${visible}")
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/rooms/${target})
endfunction()
