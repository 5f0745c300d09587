# The end-to-end tests run the real programs on a copy of the demo data.
add_dependencies(${target} vlset demo)
add_dependencies(${target} vlinst)
