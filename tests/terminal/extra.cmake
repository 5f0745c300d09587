# A small program on the console layer for the real-terminal tests and the
# terminal benchmarks.
add_executable(vl_layer_demo ${CMAKE_CURRENT_SOURCE_DIR}/terminal/demo/layer_demo.cpp)
target_include_directories(vl_layer_demo PRIVATE ${PROJECT_SOURCE_DIR})
vl_link(vl_layer_demo vlterminal vldos)
add_dependencies(${target} vl_layer_demo)

# A real terminal emulator as the renderer's oracle, where it is installed.
find_path(VTERM_INCLUDE_DIR vterm.h)
find_library(VTERM_LIBRARY vterm)
if(VTERM_INCLUDE_DIR AND VTERM_LIBRARY)
  target_compile_definitions(${target} PRIVATE VL_HAVE_VTERM)
  target_include_directories(${target} PRIVATE ${VTERM_INCLUDE_DIR})
  target_link_libraries(${target} PRIVATE ${VTERM_LIBRARY})
endif()
