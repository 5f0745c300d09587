# Whole runs of the Setup Utility use VLSET's own menu set from the demo data
# and the stand-in resident.
add_dependencies(${target} demo vl_standin_resident)
