# The text tool's procedures are linked in; the real binaries (vltext and
# git for the textconv run, vlset and vlinst for --help) are run too.
target_link_libraries(${target} PRIVATE vltextlib)
add_dependencies(${target} vltext vlset vlinst demo)
