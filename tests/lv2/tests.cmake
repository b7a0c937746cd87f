# The LV2 tests drive the built bundle through lilv, suil and the LV2 tools,
# and compare with the VST 2.4 build (through the test host and skarnel-render).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LV2_TEST_LIBS REQUIRED IMPORTED_TARGET lilv-0 suil-0 sndfile x11)
target_link_libraries(${exe} PRIVATE PkgConfig::LV2_TEST_LIBS)
# The allocation counter replaces operator new for the loaded plug-in too.
target_link_options(${exe} PRIVATE -rdynamic)
target_sources(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests/render/RenderRun.cpp)
target_compile_definitions(${exe} PRIVATE
  SKARNEL_LV2_PATH="${SKARNEL_LV2_PATH}" SKARNEL_LV2_BUNDLE="${SKARNEL_LV2_BUNDLE}"
  SKARNEL_LV2_UI_BINARY="${SKARNEL_LV2_BUNDLE}/${SKARNEL_LV2_UI_BINARY}")
add_dependencies(${exe} skarnel_lv2_dsp skarnel_lv2_ui skarnel-lv2-turtle-files)
if(SKARNEL_TOOLS)
  target_compile_definitions(${exe} PRIVATE SKARNEL_RENDER_PATH="$<TARGET_FILE:skarnel-render>")
  add_dependencies(${exe} skarnel-render)
else()
  target_compile_definitions(${exe} PRIVATE SKARNEL_RENDER_PATH="")
endif()

# Tools of the system (lv2apply) load a sanitizer-built plug-in only with the
# sanitizer runtimes preloaded.
set(_preload "")
foreach(pair IN ITEMS "address:libasan.so" "undefined:libubsan.so" "thread:libtsan.so")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 sanitizer)
  list(GET pair 1 runtime)
  if(sanitizer IN_LIST SKARNEL_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND _preload ${runtime_path})
  endif()
endforeach()
list(JOIN _preload ":" _preload)
target_compile_definitions(${exe} PRIVATE SKARNEL_SANITIZER_PRELOAD="${_preload}")
