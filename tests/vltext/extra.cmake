# The text tool's procedures are compiled in; the real binaries (vltext and
# git for the textconv run, vlset and vlinst for --help) are run too.
target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/vltext/fields.cpp
               ${PROJECT_SOURCE_DIR}/tools/vltext/text.cpp ${PROJECT_SOURCE_DIR}/tools/vltext/commands.cpp)
add_dependencies(${target} vltext vlset vlinst demo)
