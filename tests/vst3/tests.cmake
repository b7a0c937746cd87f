# The VST3 tests drive the built bundle through its GetPluginFactory, as a
# host does; the SDK's memory stream serves as the host's state stream.
target_sources(${exe} PRIVATE ${SKARNEL_VST3_SDK_DIR}/public.sdk/source/common/memorystream.cpp)
set_source_files_properties(${SKARNEL_VST3_SDK_DIR}/public.sdk/source/common/memorystream.cpp
                            TARGET_DIRECTORY ${exe} PROPERTIES COMPILE_OPTIONS -w)
target_link_libraries(${exe} PRIVATE skarnel_vst3_sdk)
target_compile_definitions(${exe} PRIVATE SKARNEL_VST3_MODULE_PATH="$<TARGET_FILE:skarnel_vst3>")
add_dependencies(${exe} skarnel_vst3 skarnel)

add_test(NAME vst3.moduleinfo
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/vst3/check_moduleinfo.py
                 ${SKARNEL_VST3_BUNDLE}/Contents/Resources/moduleinfo.json)
set_tests_properties(vst3.moduleinfo PROPERTIES LABELS vst3)
target_link_options(${exe} PRIVATE -rdynamic)

# The editor view tests open real X windows.
find_package(X11 REQUIRED)
target_link_libraries(${exe} PRIVATE X11::X11)
