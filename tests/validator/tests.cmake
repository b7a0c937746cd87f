# The allocation counter of the validator replaces operator new for the
# plug-in too, so the executable exports its definitions.
target_link_options(${exe} PRIVATE -rdynamic)
