# A small program on the console layer for the real-terminal tests and the
# terminal benchmarks.
add_executable(vl_layer_demo ${CMAKE_CURRENT_SOURCE_DIR}/terminal/demo/layer_demo.cpp)
target_include_directories(vl_layer_demo PRIVATE ${PROJECT_SOURCE_DIR})
vl_link(vl_layer_demo vlconsole vldos vlterminal)
add_dependencies(${target} vl_layer_demo)
