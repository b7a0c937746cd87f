# Whole-plug-in comparison against peer plug-ins: loads plug-in files as a
# host does (no linking of their code).
add_executable(skarnel-compare ${CMAKE_CURRENT_SOURCE_DIR}/compare/PluginComparison.cpp)
target_include_directories(skarnel-compare PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(skarnel-compare PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
target_compile_definitions(skarnel-compare PRIVATE SKARNEL_PLUGIN_PATH="$<TARGET_FILE:skarnel>")
add_dependencies(skarnel-compare skarnel)
skarnel_warnings(skarnel-compare)
