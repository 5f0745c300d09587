# The stand-in resident program that the resident tests talk to.
add_executable(vl_standin_resident ${CMAKE_CURRENT_SOURCE_DIR}/dos/standin/resident.cpp)
target_include_directories(vl_standin_resident PRIVATE ${PROJECT_SOURCE_DIR})
vl_link(vl_standin_resident vldos vlconsole vlheadless)
set_target_properties(vl_standin_resident PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_dependencies(${target} vl_standin_resident)
