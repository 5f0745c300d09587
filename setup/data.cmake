# vltext (tools/vltext) builds menu sets and libraries from the readable
# sources in data/; the demo target fills build/demo with VLSET's own menu
# set, the WP5 and WP2 libraries and their menu sets. VL.SET is not made:
# VLSET creates it.

set(vl_data_sources
  ${PROJECT_SOURCE_DIR}/data/vlset.txt
  ${PROJECT_SOURCE_DIR}/data/wp5.txt
  ${PROJECT_SOURCE_DIR}/data/wp2.txt)
set(vl_demo_dir ${CMAKE_BINARY_DIR}/demo)
set(vl_demo_files)
foreach(name VLSET WP5ADV WP5BASIC WP2ADV WP2BASIC)
  list(APPEND vl_demo_files ${vl_demo_dir}/${name}.HGS ${vl_demo_dir}/${name}.MNU)
endforeach()
list(APPEND vl_demo_files ${vl_demo_dir}/WP5.LIB ${vl_demo_dir}/WP2.LIB)

add_custom_command(
  OUTPUT ${vl_demo_files}
  COMMAND vltext build -o ${vl_demo_dir} ${vl_data_sources}
  DEPENDS vltext ${vl_data_sources}
  COMMENT "Writing the demo data into ${vl_demo_dir}"
  VERBATIM)
add_custom_target(demo ALL DEPENDS ${vl_demo_files})
